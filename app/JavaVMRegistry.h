#pragma once

// The Java VM of the Android host, as JNI_OnLoad hands it over. Without one (the desktop and the
// headless runs) the app talks to the engine's activity bridge instead of Java.
struct JavaVM_;
struct JNIEnv_;

// Registers the VM (nullptr unregisters). Main thread.
void setJavaVM(JavaVM_* vm);
JavaVM_* getJavaVM();

// The calling thread's JNI environment for the registered VM, attached for the scope's life if
// the thread was not attached yet (and detached again at its end). env() is nullptr when no VM
// is registered or attaching failed.
class JniEnvScope {
public:
    JniEnvScope();
    ~JniEnvScope();
    JniEnvScope(const JniEnvScope&) = delete;
    JniEnvScope& operator=(const JniEnvScope&) = delete;
    JNIEnv_* env() const { return env_; }

private:
    JavaVM_* vm_ = nullptr;
    JNIEnv_* env_ = nullptr;
    bool attached_ = false;
};
