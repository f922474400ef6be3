// The JNI platform side against a real Java VM and small Java stand-ins of the three platform
// classes: every operation reaches its method with its arguments, missing classes and methods
// leave no exception behind, OpenURL attaches only when it must, and IAPResponse from Java
// credits through the shop overlay on the game thread.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <thread>

#include "app/GameProfile.h"
#include "app/ScreenKit.h"
#include "menus/ShopLayer.h"
#include "platform/AdsManager.h"
#include "platform/JniPlatform.h"
#include "platform/PurchaseReport.h"
#include "support/game/GameHarness.h"
#include "support/game/ShownNumbers.h"

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

// One VM per process: a VM cannot be created again once destroyed.
JavaVM* javaVm() {
  // The lambda runs on the first call only. A failed creation is remembered as null too, so SetUp
  // then stops each test with "no Java VM" instead of trying again.
  static JavaVM* vm = [] {
    static std::string classPath = std::string("-Djava.class.path=") + VORNIX_JAVA_CLASSES;
    // The options hold bare pointers, which is why the class path string is static. -Xrs makes the
    // VM use fewer operating system signals, leaving them to the test process.
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr}};
    // Zeroing leaves ignoreUnrecognized false, so an option the VM does not know fails the
    // creation instead of being skipped.
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 2;
    args.options = options;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    // Creating the VM also attaches the calling thread as its main thread. SetUp's GetEnv and the
    // "on main" texts expected below depend on the tests running on that same thread.
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
      return static_cast<JavaVM*>(nullptr);
    return created;
  }();
  return vm;
}

// A menu screen with the shared header, the main menu's SceneType.
class HeaderScreen : public Screen<HeaderScreen, MenuScreen> {
 public:
  bool init() override {
    g_iSceneType = kSceneMainMenu;
    setMenu(initHeader());
    return true;
  }
};

using testing_support::shownNumber;

// The harness is a member, so it is built before SetUp and destroyed after TearDown. env is valid
// only on the test's thread; another thread has to ask the VM for its own.
class JniPlatformTest : public ::testing::Test {
 protected:
  testing_support::GameHarness harness;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;

  void SetUp() override {
    vm = javaVm();
    ASSERT_NE(vm, nullptr) << "no Java VM";
    ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
    // TearDown clears the platform side and the VM pointer, so this has to run again for each
    // test.
    ASSERT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
    // The exported entry, found by its C name as the VM finds it in a loaded library.
    void* entry = dlsym(RTLD_DEFAULT, "Java_com_kelda_vornix_Vornix_IAPResponse");
    // Null means no exported symbol has this exact name; a C++-mangled or file-local function
    // would not be found.
    ASSERT_NE(entry, nullptr);
    jclass product = env->FindClass("com/kelda/vornix/Vornix");
    ASSERT_NE(product, nullptr);
    JNINativeMethod native{const_cast<char*>("IAPResponse"), const_cast<char*>("(I)V"), entry};
    // Binds Java's native IAPResponse(int) to the entry explicitly, so the VM does not have to
    // look it up in a library loaded from Java.
    ASSERT_EQ(env->RegisterNatives(product, &native, 1), JNI_OK);
    env->DeleteLocalRef(product);
    attachGameThread();
    // Discards whatever was recorded before the test body starts.
    takeCalls();
  }
  void TearDown() override {
    // Only the game's links to Java are cut; the VM itself keeps running for the next test.
    detachGameThread();
    setPlatformSide(nullptr);
    jni::setJavaVM(nullptr);
  }

  // The calls the stand-ins recorded since the last take, one a line.
  std::string takeCalls() {
    jclass recorder = env->FindClass("vornixtest/Recorder");
    jmethodID take = env->GetStaticMethodID(recorder, "take", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(recorder, take));
    // These bytes are JNI's modified UTF-8, which encodes characters beyond U+FFFF differently
    // from standard UTF-8. Text with such characters has to be read as UTF-16 instead.
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out = chars;
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(recorder);
    return out;
  }
  // Vornix.<method>(diamonds) from Java on this thread.
  void javaReport(const char* method, int diamonds) {
    jclass product = env->FindClass("com/kelda/vornix/Vornix");
    jmethodID id = env->GetStaticMethodID(product, method, "(I)V");
    env->CallStaticVoidMethod(product, id, static_cast<jint>(diamonds));
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(product);
  }
};

TEST_F(JniPlatformTest, EveryOperationReachesItsJavaMethodWithItsArguments) {
  struct Case {
    std::function<void()> call;
    const char* recorded;
  };
  const Case cases[] = {
      {AdsManager::gameServicesSignIn, "StratoHelper.gameServicesSignIn()"},
      {AdsManager::showLeaderboards, "StratoHelper.showLeaderboards()"},
      {AdsManager::showAchievements, "StratoHelper.showAchievements()"},
      {[] { AdsManager::updateTopScoreLeaderboard(4321); },
       "StratoHelper.updateTopScoreLeaderboard(4321)"},
      {[] { AdsManager::updateTotalScoreLeaderboard(-7); },
       "StratoHelper.updateTotalScoreLeaderboard(-7)"},
      {[] { AdsManager::updateAchievement(3, 8); }, "StratoHelper.updateAchievement(3,8)"},
      {AdsManager::moreGames, "StratoHelper.showChartBoostMoreApp()"},
      {AdsManager::showMail, "StratoHelper.showMail()"},
      {AdsManager::showAdMob, "StratoHelper.showAdMob()"},
      {AdsManager::showFullAdmob, "StratoHelper.showFullAdmob()"},
      {AdsManager::hideAdmob, "StratoHelper.hideAdMob()"},
      {[] { AdsManager::postFB(1200); }, "StratoHelper.postFB(1200,0)"},
      {[] { AdsManager::postTW(77); },
       "pallanto.postToTW(Beat me!\nMy score is 77 on Pallanto.\n Enjoy this game!\n)"},
      {AdsManager::showFacebook, "StratoHelper.showFacebook()"},
      {AdsManager::showTwitter, "StratoHelper.showTwitter()"},
      {AdsManager::showChartboost, "StratoHelper.ShowChartboost()"},
      {AdsManager::showRate, "Vornix.ShowRate()"},
      {[] { AdsManager::OpenURL("https://example.org/\xc3\xa9t\xc3\xa9"); },
       "Vornix.OpenURL(https://example.org/\xc3\xa9t\xc3\xa9) on main"},
      {AdsManager::sendBuy50Diamond, "Vornix.onRecieveBuy50Gems()"},
      {AdsManager::sendBuy100Diamond, "Vornix.onRecieveBuy100Gems()"},
      {AdsManager::sendBuy220Diamond, "Vornix.onRecieveBuy220Gems()"},
      {AdsManager::sendBuy550Diamond, "Vornix.onRecieveBuy550Gems()"},
      {AdsManager::sendBuy900Diamond, "Vornix.onRecieveBuy900Gems()"},
      {AdsManager::sendBuy1200Diamond, "Vornix.onRecieveBuy1200Gems()"},
      {AdsManager::sendBuy1500Diamond, "Vornix.onRecieveBuy1500Gems()"},
      {AdsManager::sendBuy2000Diamond, "Vornix.onRecieveBuy2000Gems()"},
  };
  // Compares counts only: an operation added to the table without a case here fails, but a
  // duplicated case would not be noticed.
  ASSERT_EQ(std::size(cases), platformMethods().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    c.call();
    // Comparing the whole text also catches a second, unwanted call, and taking it empties the
    // recorder for the next case.
    EXPECT_EQ(takeCalls(), c.recorded);
    EXPECT_FALSE(env->ExceptionCheck());
  }
}

TEST_F(JniPlatformTest, AMissingClassOrMethodDoesNothingAndLeavesNoExceptionPending) {
  // One row each for an absent class, an absent method, and an existing method asked for with the
  // wrong signature.
  const PlatformMethod missing[] = {
      {PlatformOp::showRate, "showRate", "com/kelda/vornix/Missing", "ShowRate", "()V", ""},
      {PlatformOp::showRate, "showRate", "com/kelda/vornix/Vornix", "NoSuchMethod", "()V", ""},
      {PlatformOp::showRate, "showRate", "com/kelda/vornix/Vornix", "ShowRate", "(I)V", "x"},
  };
  JniPlatform side;
  for (const PlatformMethod& m : missing) {
    SCOPED_TRACE(std::string(m.classPath) + "." + m.method + m.signature);
    testing_support::LogCapture log;
    jni::StaticMethodInfo info;
    // A failed JNI lookup leaves a Java exception pending, and most JNI calls are not allowed
    // until it is cleared.
    EXPECT_FALSE(jni::getStaticMethodInfo(info, m.classPath, m.method, m.signature));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(log.contains("not found"));
    // The arguments follow the row's signature, so the lookup is the only thing wrong with the
    // call.
    side.call(m, std::string(m.signature) == "(I)V" ? PlatformArgs{1} : PlatformArgs{});
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(takeCalls(), "");
    AdsManager::showRate();  // the next call works
    EXPECT_EQ(takeCalls(), "Vornix.ShowRate()");
  }
}

TEST_F(JniPlatformTest, OpenUrlAttachesAnUnattachedThreadOnlyForTheCall) {
  testing_support::LogCapture log;
  // Starts as the wrong answer, so the test fails unless the thread really stores JNI_EDETACHED.
  jint afterwards = JNI_OK;
  std::thread browserThread([&] {
    AdsManager::OpenURL("https://example.org/page");
    JNIEnv* e = nullptr;
    afterwards = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
  });
  // Joining first makes the thread's result, log lines and recorded call complete before they are
  // read.
  browserThread.join();
  EXPECT_EQ(afterwards, JNI_EDETACHED);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"Status 2: 0", "Status is Attached: 1"}));
  const std::string recorded = takeCalls();
  // Only the beginning is compared, because the name of the temporarily attached thread is not
  // fixed here.
  EXPECT_EQ(recorded.rfind("Vornix.OpenURL(https://example.org/page) on ", 0), 0u) << recorded;
  EXPECT_EQ(recorded.find(" on main"), std::string::npos);

  // A thread that was attached beforehand must stay attached: detaching it would invalidate the
  // env the fixture still uses.
  testing_support::LogCapture quiet;
  AdsManager::OpenURL("https://example.org/again");
  EXPECT_TRUE(quiet.lines().empty());
  JNIEnv* e = nullptr;
  EXPECT_EQ(vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6), JNI_OK);
  EXPECT_EQ(takeCalls(), "Vornix.OpenURL(https://example.org/again) on main");
}

// The URL literal is split after \xff because the following b would otherwise be read as another
// hex digit. The final \xc3 opens a two-byte sequence that never completes, so it becomes U+FFFD
// as well.
TEST_F(JniPlatformTest, TextIsConvertedFromUtf8WithMalformedBytesReplaced) {
  // A four-byte character arrives as one code point (two UTF-16 units), a stray byte as U+FFFD.
  AdsManager::OpenURL(
      "https://example.org/\xf0\x9f\x9a\x80/a\xff"
      "b\xc3");
  jclass recorder = env->FindClass("vornixtest/Recorder");
  jmethodID take = env->GetStaticMethodID(recorder, "take", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(env->CallStaticObjectMethod(recorder, take));
  const jchar* units = env->GetStringChars(text, nullptr);
  // The units carry no guaranteed terminator, so the length comes from the Java string.
  const std::u16string got(reinterpret_cast<const char16_t*>(units),
                           static_cast<size_t>(env->GetStringLength(text)));
  env->ReleaseStringChars(text, units);
  env->DeleteLocalRef(text);
  env->DeleteLocalRef(recorder);
  EXPECT_EQ(got, u"Vornix.OpenURL(https://example.org/\U0001F680/a\uFFFDb\uFFFD) on main");
}

TEST_F(JniPlatformTest, IAPResponseCreditsTheOpenOverlayAndRedrawsTheHeaderBeneath) {
  // Set before the screen is built, since the header draws the balance at that moment; 30 + 550
  // then gives 580.
  g_iDiamonds = 30;
  HeaderScreen* s = harness.runScreen<HeaderScreen>();
  s->openShop(2);
  ASSERT_NE(__sharedShopScene, nullptr);
  javaReport("report", 550);
  EXPECT_EQ(g_iDiamonds, 580);
  EXPECT_EQ(engine::Settings::instance().getInt("Diamonds", -1), 580);
  EXPECT_EQ(shownNumber(s, 200), 580);
}

TEST_F(JniPlatformTest, IAPResponseWithNoOverlayCreditsAndSavesOnly) {
  g_iDiamonds = 30;
  HeaderScreen* s = harness.runScreen<HeaderScreen>();
  javaReport("report", 550);
  EXPECT_EQ(g_iDiamonds, 580);
  EXPECT_EQ(engine::Settings::instance().getInt("Diamonds", -1), 580);
  // The balance is already 580, but with no overlay open nothing redraws the header, so it still
  // shows 30.
  EXPECT_EQ(shownNumber(s, 200), 30);
}

TEST_F(JniPlatformTest, AReportFromAJavaThreadIsAppliedOnTheGameThread) {
  std::vector<std::thread::id> appliedOn;
  // The receiver refers to a local vector, so it must be replaced before this test returns.
  setPurchaseReceiver([&](int diamonds) {
    appliedOn.push_back(std::this_thread::get_id());
    g_iDiamonds += diamonds;
    return true;
  });
  g_iDiamonds = 0;
  javaReport("reportFromBillingThread", 220);
  EXPECT_EQ(g_iDiamonds, 0);
  // Read straight after the Java call, so the Java method must not return before its thread has
  // reported.
  EXPECT_EQ(queuedPurchaseReports(), 1);
  harness.step(1);
  EXPECT_EQ(g_iDiamonds, 220);
  // Exactly one entry: the report was applied once, by the thread that stepped the harness.
  EXPECT_EQ(appliedOn, (std::vector<std::thread::id>{std::this_thread::get_id()}));
  ShopLayer::registerOverlay();  // the receiver the rest of the game uses
}

}  // namespace
