/*
 * Keeps one process-wide VM pointer and lends a thread its JNI environment, remembering whether
 * the scope attached the thread so that only such a scope detaches it.
 */
#include "app/JavaVMRegistry.h"

#include <jni.h>

namespace {
JavaVM* registeredVM = nullptr;
}

void setJavaVM(JavaVM* vm) { registeredVM = vm; }

JavaVM* getJavaVM() { return registeredVM; }

JniEnvScope::JniEnvScope() : vm_(registeredVM) {
    if (!vm_) return;
    void* env = nullptr;
    jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
    } else if (status == JNI_EDETACHED) {
        JNIEnv* attachedEnv = nullptr;
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&attachedEnv), nullptr) == JNI_OK) {
            env_ = attachedEnv;
            attached_ = true;
        }
    }
}

JniEnvScope::~JniEnvScope() {
    // Detaching a thread that was attached before would invalidate the outer caller's environment.
    if (attached_) vm_->DetachCurrentThread();
}
