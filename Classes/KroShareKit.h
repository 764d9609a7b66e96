#pragma once

#include <string>

enum ShareTo {
    ShareTo_Facebook = 0,
    ShareTo_Twitter = 1,
    ShareTo_SinaWeibo = 2,
    ShareTo_Renren = 3,
    ShareTo_TencentWeibo = 4,
};

// Where the share pages live: the scheme and host of each network and the game's own web
// address (a home page ending in "/") that the Facebook page links to.
struct ShareSettings {
    std::string facebook = "https://www.facebook.com";
    std::string twitter = "https://twitter.com";
    std::string sinaWeibo = "https://service.weibo.com";
    std::string renren = "https://widget.renren.com";
    std::string tencentWeibo = "https://share.v.t.qq.com";
    std::string gameWebAddress = "https://embervale.example/";
};

// Recommends the game on a social network and opens web pages through the platform bridge.
// The game-centre operations have no counterpart on this platform and do nothing.
class KroShareKit {
  public:
    static KroShareKit* getKit();

    // The percent-encoded recommendation text used when the caller gives none.
    static const char* defaultShareText();

    // Opens the share page of `target` with `text` (already percent-encoded); an unknown
    // target opens nothing.
    void share(ShareTo target, std::string text);
    void share(ShareTo target);
    void openURl(std::string url);
    // The share page address of `target`, or "" for an unknown target.
    std::string shareAddress(ShareTo target, const std::string& text) const;

    const ShareSettings& getSettings() const { return settings_; }
    void setSettings(const ShareSettings& settings) { settings_ = settings; }

    bool isGameCenterEnabled() const { return gameCenterEnabled_; }
    void gameCenterAuthenticateLocalUser() {}
    void showGameCenter() {}
    void showGameCenterAchievement() {}
    void reportScoreToGameCenter(float /*score*/, std::string /*category*/) {}
    void reportAchievementToGameCenter(std::string /*identifier*/, float /*percent*/) {}

  private:
    KroShareKit();

    bool gameCenterEnabled_ = false;
    ShareSettings settings_;
};
