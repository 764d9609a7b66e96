#include <gtest/gtest.h>

#include "AdManager.h"
#include "common/game/game_test_env.h"

namespace {

class CountingCallback : public AdManagerCallBack {
  public:
    void onInterstitialAdClosed() override { ++closed; }
    int closed = 0;
};

// The desktop has no ad network: whatever the game asks for, no ad is ever ready to show, so
// the game never waits for one.
TEST(AdManagerTest, NoAdIsEverReadyWhateverTheGameAsks) {
    testing_env::GameTestEnv env;
    AdManager* manager = AdManager::getManager();
    EXPECT_TRUE(AdManager::enable);
    EXPECT_FALSE(manager->adIsInterstitialAdReady());
    manager->adShowSplashAd();
    manager->adPreLoadInterstitialAd();
    manager->adShowBannerAd();
    EXPECT_FALSE(manager->adIsInterstitialAdReady());
    EXPECT_EQ(manager->getCallback(), nullptr);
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
