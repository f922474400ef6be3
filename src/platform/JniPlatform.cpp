// The JNI platform side: the static-method lookup, the calls with their arguments, OpenURL's own
// attach and detach, and the library's two entry points (load, purchase report).
#include "platform/JniPlatform.h"

#include <atomic>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/PurchaseReport.h"

namespace jni {

namespace {
std::atomic<JavaVM*> g_vm{nullptr};

void clearPendingException(JNIEnv* env) {
  if (env->ExceptionCheck()) env->ExceptionClear();
}

// UTF-8 to UTF-16 for NewString: JNI's own UTF conversion takes a modified UTF-8 that differs
// beyond the first plane and misreads malformed input; a malformed sequence becomes U+FFFD.
std::u16string utf16(const std::string& in) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      ok = (p[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kMinOf[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && cp >= kMinOf[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!ok) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

jstring javaString(JNIEnv* env, const std::string& text) {
  const std::u16string u = utf16(text);
  return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}
}  // namespace

void setJavaVM(JavaVM* vm) {
  g_vm = vm;
}

JavaVM* javaVM() {
  return g_vm;
}

bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* method,
                         const char* signature) {
  info = {};
  JavaVM* vm = javaVM();
  if (!vm) {
    engine::log("JNI: no Java VM for %s.%s", classPath, method);
    return false;
  }
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) {
    engine::log("JNI: this thread is not attached; %s.%s not called", classPath, method);
    return false;
  }
  jclass cls = env->FindClass(classPath);
  if (!cls) {
    clearPendingException(env);
    engine::log("JNI: class %s not found", classPath);
    return false;
  }
  jmethodID id = env->GetStaticMethodID(cls, method, signature);
  if (!id) {
    clearPendingException(env);
    env->DeleteLocalRef(cls);
    engine::log("JNI: static method %s %s of %s not found", method, signature, classPath);
    return false;
  }
  info = {env, cls, id};
  return true;
}

void openURL(const char* classPath, const char* method, const char* signature, const char* url) {
  JavaVM* vm = javaVM();
  if (!vm) {
    engine::log("JNI: no Java VM to open %s", url);
    return;
  }
  JNIEnv* env = nullptr;
  bool attachedHere = false;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
    const jint status = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    engine::log("Status 2: %d", static_cast<int>(status));
    if (status < 0) return;
    engine::log("Status is Attached: %d", 1);
    attachedHere = true;
  }
  if (jclass cls = env->FindClass(classPath)) {
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (id) {
      jstring text = javaString(env, url);
      if (text) {
        env->CallStaticVoidMethod(cls, id, text);
        env->DeleteLocalRef(text);
      }
    }
    env->DeleteLocalRef(cls);
  }
  // Neither a missing method nor a throwing one may leave an exception behind.
  clearPendingException(env);
  if (attachedHere) vm->DetachCurrentThread();
}

}  // namespace jni

void JniPlatform::call(const PlatformMethod& m, const PlatformArgs& args) {
  if (m.op == PlatformOp::OpenURL) {
    jni::openURL(m.classPath, m.method, m.signature, std::get<std::string>(args.at(0)).c_str());
    return;
  }
  jni::StaticMethodInfo info;
  if (!jni::getStaticMethodInfo(info, m.classPath, m.method, m.signature)) return;
  JNIEnv* env = info.env;
  std::vector<jvalue> values(args.size());
  std::vector<jstring> texts;
  for (size_t i = 0; i < args.size(); ++i) {
    if (const int* n = std::get_if<int>(&args[i])) {
      values[i].i = static_cast<jint>(*n);
    } else {
      jstring s = jni::javaString(env, std::get<std::string>(args[i]));
      texts.push_back(s);
      values[i].l = s;
    }
  }
  env->CallStaticVoidMethodA(info.classID, info.methodID, values.data());
  if (env->ExceptionCheck()) {
    engine::log("JNI: %s.%s threw", m.classPath, m.method);
    env->ExceptionClear();
  }
  for (jstring s : texts)
    if (s) env->DeleteLocalRef(s);
  env->DeleteLocalRef(info.classID);
}

// The library's load: keep the VM and send every platform call to the Java side from now on.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  jni::setJavaVM(vm);
  setPlatformSide(std::make_unique<JniPlatform>());
  return JNI_VERSION_1_6;
}

// The purchase report of the product class: the Java side's billing callbacks may call it on
// any thread; deliverPurchaseReport hands it to the game thread.
extern "C" JNIEXPORT void JNICALL Java_com_kelda_vornix_Vornix_IAPResponse(JNIEnv* /*env*/,
                                                                           jobject /*caller*/,
                                                                           jint diamonds) {
  deliverPurchaseReport(static_cast<int>(diamonds));
}
