// The phone's side of the platform seam: static calls to the Java classes over JNI, the web
// page opener that attaches its own thread, and the Java VM the library was loaded into.
#pragma once

#include <jni.h>

#include "platform/AdsManager.h"

namespace jni {

// The VM the library was loaded into (JNI_OnLoad), or null.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The three things a static call needs. `classID` is a local reference the caller deletes.
struct StaticMethodInfo {
  JNIEnv* env = nullptr;
  jclass classID = nullptr;
  jmethodID methodID = nullptr;
};

// Environment of the calling thread, class and static method id. False, with a log line, when
// there is no VM, the thread is not attached, or the class or method is missing; a Java
// exception left by a failed lookup is cleared (a pending one would abort the next JNI call).
bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* method,
                         const char* signature);

// OpenURL without the lookup facility, so that any thread may call it: an unattached thread is
// attached for the call and detached again (logging "Status 2: %d" and "Status is Attached: %d");
// an attached thread logs nothing and stays attached.
void openURL(const char* classPath, const char* method, const char* signature, const char* url);

}  // namespace jni

// Sends every operation of the table to its Java class.
class JniPlatform : public PlatformSide {
 public:
  void call(const PlatformMethod& method, const PlatformArgs& args) override;
};
