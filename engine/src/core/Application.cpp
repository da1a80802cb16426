/*
 * Ties the program to the active backend, which must be set up before a View is made or run() is
 * called. run() asks for the context attributes first, since launching may create the surface,
 * then launches and hands control to the backend's loop until that returns the exit code.
 */
#include "engine/core/Application.h"

#include <cstdio>

#include "backend/Backend.h"
#include "engine/core/Director.h"

namespace engine {

namespace {
Application* currentApplication = nullptr;
GLContextAttrs contextAttrs;
} // namespace

View* View::create(const std::string& viewName) { return createAutoreleased<View>(viewName); }

bool View::init(const std::string& viewName) {
    Backend* backend = activeBackend();
    if (!backend) {
        std::fprintf(stderr, "View: no platform is set up\n");
        return false;
    }
    // A surface that already exists is used again.
    if (!backend->hasSurface() && !backend->createSurface()) {
        std::fprintf(stderr, "View: the drawing surface could not be created\n");
        return false;
    }
    name_ = viewName;
    return true;
}

Size View::getFrameSize() const {
    if (Backend* backend = activeBackend()) return backend->surfaceSize();
    return Size(800, 480);
}

void View::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }

GLContextAttrs View::getGLContextAttrs() { return contextAttrs; }

Application::Application() { currentApplication = this; }

Application::~Application() {
    // An application created later has taken the place and keeps it.
    if (currentApplication == this) currentApplication = nullptr;
}

Application* Application::getInstance() { return currentApplication; }

// Ends the Director, whose later frames then do nothing.
void Application::applicationCloseRequested() { Director::getInstance()->end(); }

int Application::run() {
    Backend* backend = activeBackend();
    if (!backend) {
        std::fprintf(stderr, "Application::run: no platform is set up\n");
        return 1;
    }
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) return 1;
    return backend->runLoop(*this);
}

} // namespace engine
