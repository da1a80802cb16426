/*
 * Runs the app headless beside a real JVM in the same process and checks what the Java class
 * AppActivity records when menu buttons are tapped or callAndroid is called. Each test starts the
 * JVM with a different set of classes, brings the app to its menu and only then registers the VM
 * with setJavaVM. Results are read back through JNI from static fields, and the driver's events
 * must hold no "activity" entry. The JVM is not destroyed here, so a later test in the same
 * process skips.
 */
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>

#include "app/AppDelegate.h"
#include "app/JavaVMRegistry.h"
#include "engine/automation/HeadlessDriver.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "shell/MenuSence.h"

using namespace engine;

namespace {

// Starts this process's JVM with the activity classes of `variant` ("" = no activity class).
JavaVM* startJvm(const std::string& variant, JNIEnv** env) {
    JavaVM* existing = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) return nullptr;
    std::string classPath = "-Djava.class.path=" + std::string(FP_JNI_CLASSES) + "/" + variant;
    std::string noSignals = "-Xrs";   // leave the terminal signals to the test program
    // The options point into classPath and noSignals, so both strings must live until
    // JNI_CreateJavaVM returns.
    JavaVMOption options[2];
    options[0].optionString = classPath.data();
    options[1].optionString = noSignals.data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(env), &args) != JNI_OK) return nullptr;
    return vm;
}

int staticInt(JNIEnv* env, const char* field) {
    jclass cls = env->FindClass("org/glstage/cpp/AppActivity");
    jint value = env->GetStaticIntField(cls, env->GetStaticFieldID(cls, field, "I"));
    // This thread never returns into Java, which would free local references, so each helper
    // deletes its own.
    env->DeleteLocalRef(cls);
    return value;
}

bool lastAgree(JNIEnv* env) {
    jclass cls = env->FindClass("org/glstage/cpp/AppActivity");
    jboolean value = env->GetStaticBooleanField(cls, env->GetStaticFieldID(cls, "lastAgree", "Z"));
    env->DeleteLocalRef(cls);
    return value == JNI_TRUE;
}

// The menu of a fresh installation (first dialog shown), reached through the real start-up.
class ActivityJniTest : public ::testing::Test {
protected:
    void startMenu() {
        ASSERT_TRUE(driver.ok());
        ASSERT_TRUE(driver.launch(app));
        // One frame at a time, so the loop stops on the first frame that shows the menu; 400
        // frames bound a start-up that never gets there.
        for (int i = 0; i < 400 && driver.sceneName() != "MenuSence"; ++i) driver.frames(1);
        ASSERT_EQ(driver.sceneName(), "MenuSence");
        menu = dynamic_cast<MenuSence*>(Director::getInstance()->getRunningScene()->getChildren().at(0));
        ASSERT_NE(menu, nullptr);
        // The result is dropped on purpose: start-up events must not count in a later bridgeHeard.
        driver.takeEvents();
    }
    // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
    void tap(const std::string& picture) {
        auto node = driver.findPicture(picture);
        ASSERT_TRUE(node) << picture;
        driver.tapNode(*node);
    }
    // Runs after a skipped test too, and before the members below are destroyed.
    void TearDown() override { setJavaVM(nullptr); }

    HeadlessDriver driver;
    AppDelegate app;
    MenuSence* menu = nullptr;
};

bool bridgeHeard(HeadlessDriver& driver) {
    for (const auto& e : driver.takeEvents()) {
        if (e.type == "activity") return true;
    }
    return false;
}

TEST_F(ActivityJniTest, TheActivityReceivesAcceptAndRefusal) {
    JNIEnv* env = nullptr;
    JavaVM* vm = startJvm("full", &env);
    if (!vm) GTEST_SKIP() << "a JVM already runs in this process (run each test on its own, as ctest does)";
    startMenu();
    setJavaVM(vm);

    tap("yszc_btn_ok.png");
    EXPECT_EQ(staticInt(env, "calls"), 1);
    EXPECT_TRUE(lastAgree(env));
    EXPECT_FALSE(bridgeHeard(driver));

    // Three taps raise the count only from 1 to 2: reopening the dialog and the first cancel must
    // not add a delivery of their own.
    tap("yszc_showbtn1.png");
    tap("yszc_btn_cancel.png");
    tap("yszc_btn_second_exit.png");
    EXPECT_EQ(staticInt(env, "calls"), 2);
    EXPECT_FALSE(lastAgree(env));
    EXPECT_FALSE(bridgeHeard(driver));

    // From a thread the VM has not seen: attached for the call, detached after.
    std::thread([this] { menu->callAndroid(true); }).join();
    EXPECT_EQ(staticInt(env, "calls"), 3);
    EXPECT_TRUE(lastAgree(env));

    // No activity object: nothing delivered, nothing left pending.
    jclass cls = env->FindClass("org/glstage/cpp/AppActivity");
    env->SetStaticObjectField(cls, env->GetStaticFieldID(cls, "current", "Lorg/glstage/cpp/AppActivity;"), nullptr);
    env->DeleteLocalRef(cls);
    menu->callAndroid(false);
    // Checked before staticInt, because field reads are not allowed while an exception is pending.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(staticInt(env, "calls"), 3);
}

TEST_F(ActivityJniTest, AnActivityWithoutTheMethodGetsNothing) {
    JNIEnv* env = nullptr;
    JavaVM* vm = startJvm("nomethod", &env);
    if (!vm) GTEST_SKIP() << "a JVM already runs in this process (run each test on its own, as ctest does)";
    startMenu();
    setJavaVM(vm);
    tap("yszc_btn_ok.png");
    // A failed JNI method lookup leaves NoSuchMethodError pending on this thread unless the caller
    // clears it.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(staticInt(env, "calls"), 0);
    EXPECT_FALSE(bridgeHeard(driver));
    EXPECT_EQ(driver.sceneName(), "MenuSence");
}

TEST_F(ActivityJniTest, NoActivityClassGetsNothing) {
    JNIEnv* env = nullptr;
    JavaVM* vm = startJvm("", &env);
    if (!vm) GTEST_SKIP() << "a JVM already runs in this process (run each test on its own, as ctest does)";
    startMenu();
    setJavaVM(vm);
    // Without the class there is no counter to read, so only a leftover exception or a stray event
    // can be checked.
    menu->callAndroid(true);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(bridgeHeard(driver));
}

} // namespace
