/*
 * Checks the ad manager through its log lines and through a callback that counts how often it is
 * told of a closed ad. The manager is reached through a static getter, while each test has its own
 * environment and so reads the log there.
 */
#include <gtest/gtest.h>

#include "AdManager.h"
#include "common/game/game_test_env.h"

namespace {

class CountingCallback : public AdManagerCallBack {
  public:
    void onInterstitialAdClosed() override { ++closed; }
    int closed = 0;
};

TEST(AdManagerTest, OperationsLogTheirLinesAndNeverReportAnAdReady) {
    testing_env::GameTestEnv env;
    AdManager* manager = AdManager::getManager();
    EXPECT_TRUE(AdManager::enable);
    manager->adShowSplashAd();
    manager->adPreLoadInterstitialAd();
    manager->adShowBannerAd();
    EXPECT_FALSE(manager->adIsInterstitialAdReady());
    for (const char* line : {"AdManager::adShowSplashAd", "AdManager::adPreLoadInterstitialAd",
                             "AdManager::showBannerAd", "AdManager::adIsInterstitialAdReady"})
        EXPECT_EQ(env.log().count(line), 1u) << line;
}

TEST(AdManagerTest, ClosedAdReachesTheStoredCallbackWhichStaysSet) {
    testing_env::GameTestEnv env;
    AdManager* manager = AdManager::getManager();
    manager->interstitialAdClosed();  // no callback yet: nothing to call
    EXPECT_EQ(manager->getCallback(), nullptr);

    CountingCallback callback;
    manager->adShowInterstitialAd(&callback);
    EXPECT_TRUE(env.log().contains("AdManager::adShowInterstitialAd"));
    EXPECT_EQ(manager->getCallback(), &callback);
    manager->interstitialAdClosed();
    // Closing twice shows that a report does not use up the callback: the count reaches 2 and not
    // 1.
    manager->interstitialAdClosed();
    EXPECT_EQ(callback.closed, 2);

    // The callback lives on this test's stack, so it is taken out of the manager before the scope
    // ends.
    manager->removeCallback();
    manager->interstitialAdClosed();
    EXPECT_EQ(callback.closed, 2);
    EXPECT_EQ(manager->getCallback(), nullptr);
}

}  // namespace
