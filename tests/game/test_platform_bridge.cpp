/*
 * Checks the free functions through which the game calls its platform. The fixture installs a
 * recording bridge as the current one, a test calls the free functions, and the recorded packets,
 * recorded calls or captured log then show what arrived. Refused or dropped calls must leave the
 * recorder empty and show up in the log instead. TearDown uninstalls the recorder while it still
 * exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformBridge.h"
#include "common/game/game_test_env.h"

namespace {

// Keeps every call the game makes into the platform's application side.
class RecordingBridge : public PlatformBridge {
  public:
    struct Packet {
        std::vector<unsigned char> head, body;
    };
    void sendToServer(const unsigned char* head, std::size_t headLength, const unsigned char* body,
                      std::size_t bodyLength) override {
        // Copies both ranges, so a packet stays readable after the sender's arrays are gone. A
        // null pointer with length 0 forms an empty range and gives an empty vector.
        packets.push_back({{head, head + headLength}, {body, body + bodyLength}});
    }
    void openUrl(const std::string& url) override { calls.push_back("openUrl " + url); }
    void showBannerAd() override { calls.push_back("showBannerAd"); }
    void hideBannerAd() override { calls.push_back("hideBannerAd"); }
    void showInterstitialAd() override { calls.push_back("showInterstitialAd"); }
    void preLoadInterstitialAd() override { calls.push_back("preLoadInterstitialAd"); }
    bool isInterstitialAdReady() override { return interstitialReady; }
    void showSplashAd() override { calls.push_back("showSplashAd"); }
    bool isAdManagerAvailable() override { return adAvailable; }
    void initCrashReport() override { calls.push_back("initCrashReport"); }

    std::vector<Packet> packets;
    std::vector<std::string> calls;
    // These two are answers that a test sets. Asking for them adds nothing to calls, so the lists
    // can be compared exactly.
    bool interstitialReady = false;
    bool adAvailable = false;
};

class PlatformBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override { PlatformBridge::setCurrent(&bridge); }
    // The current bridge is a plain pointer to a member of this fixture, so it has to be cleared
    // before the fixture is destroyed.
    void TearDown() override { PlatformBridge::setCurrent(nullptr); }

    testing_env::GameTestEnv env;
    RecordingBridge bridge;
};

TEST_F(PlatformBridgeTest, FreeFunctionsReachTheCurrentBridge) {
    openURLByJava("https://embervale.example/a?b=c");
    showBannerAd();
    hideBannerAd();
    showInterstitialAd();
    preLoadInterstitialAd();
    showSplashAd();
    InitCrashReport();
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"openUrl https://embervale.example/a?b=c",
                                                      "showBannerAd", "hideBannerAd",
                                                      "showInterstitialAd", "preLoadInterstitialAd",
                                                      "showSplashAd", "initCrashReport"}));
    // Asked with both answers, so that a fixed result could not pass.
    bridge.interstitialReady = true;
    EXPECT_TRUE(isInterstitialAdReady());
    bridge.interstitialReady = false;
    EXPECT_FALSE(isInterstitialAdReady());
}

TEST_F(PlatformBridgeTest, SendCopiesHeadAndBodyApartAndAllowsAnEmptyBody) {
    const char head[] = {1, 2, 3};
    const char body[] = {4, 5};
    sendByteDataToServer(head, 3, body, 2);
    sendByteDataToServer(head, 3, nullptr, 0);
    ASSERT_EQ(bridge.packets.size(), 2u);
    EXPECT_EQ(bridge.packets[0].head, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(bridge.packets[0].body, (std::vector<unsigned char>{4, 5}));
    EXPECT_TRUE(bridge.packets[1].body.empty());
}

TEST_F(PlatformBridgeTest, SendRefusesLengthsThatDoNotDescribeABuffer) {
    const char bytes[] = {1, 2};
    struct Case {
        const char* head;
        int headLength;
        const char* body;
        int bodyLength;
    };
    // Each row spoils one thing: a negative head length, a negative body length, a null head said
    // to hold 2 bytes, a null body said to hold 1. Each must log its own refusal, 4 in all.
    const Case cases[] = {
        {bytes, -1, bytes, 2},
        {bytes, 2, bytes, -5},
        {nullptr, 2, bytes, 2},
        {bytes, 2, nullptr, 1},
    };
    for (const Case& c : cases)
        sendByteDataToServer(c.head, c.headLength, c.body, c.bodyLength);
    EXPECT_TRUE(bridge.packets.empty());
    EXPECT_EQ(env.log().count("sendByteDataToServer ---> refused"), std::size(cases));
}

TEST_F(PlatformBridgeTest, IsAvilableFollowsTheAdSideAndLogsWhenItIsMissing) {
    EXPECT_FALSE(isAvilable());
    EXPECT_TRUE(env.log().contains("com_ovra_ad_AdManager ----> g_adManagerEnv  can not use !"));
    // Without this the first message would still be in the log and fail the last expectation.
    env.log().clear();
    bridge.adAvailable = true;
    EXPECT_TRUE(isAvilable());
    EXPECT_FALSE(env.log().contains("can not use"));
}

TEST_F(PlatformBridgeTest, WithoutAnInstalledBridgeCallsAreLoggedAndDropped) {
    // The recorder stays alive but uninstalled, so its empty lists prove that nothing reached it.
    PlatformBridge::setCurrent(nullptr);
    const char head[] = {1};
    sendByteDataToServer(head, 1, nullptr, 0);
    openURLByJava("https://embervale.example/");
    EXPECT_FALSE(isInterstitialAdReady());
    EXPECT_FALSE(isAvilable());
    EXPECT_TRUE(bridge.packets.empty());
    EXPECT_TRUE(bridge.calls.empty());
    EXPECT_TRUE(env.log().contains("dropped head 1 body 0"));
    EXPECT_TRUE(env.log().contains("dropped url = [https://embervale.example/]"));
}

TEST_F(PlatformBridgeTest, KroLogWritesTheTextAsItStands) {
    // Used as a printf format, this text would make %s read an argument that does not exist.
    kroLog("100% done %s");
    EXPECT_TRUE(env.log().contains("100% done %s"));
}

}  // namespace
