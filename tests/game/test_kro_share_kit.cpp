/*
 * Checks the web address that each share target opens, without starting a browser. The fixture
 * installs a recording bridge as the current platform bridge, the kit's calls end in that bridge's
 * openUrl, and the tests compare the recorded list with full expected addresses. A call that
 * should do nothing shows as an empty list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KroShareKit.h"
#include "PlatformBridge.h"
#include "common/game/game_test_env.h"

namespace {

class UrlRecorder : public LoggingPlatformBridge {
  public:
    void openUrl(const std::string& url) override { urls.push_back(url); }
    std::vector<std::string> urls;
};

class KroShareKitTest : public ::testing::Test {
  protected:
    void SetUp() override { PlatformBridge::setCurrent(&bridge); }
    // The current bridge is a plain pointer to a fixture member, so it is reset here, before that
    // member is destroyed.
    void TearDown() override { PlatformBridge::setCurrent(nullptr); }

    // Members are built in this order, so the environment exists before the kit is fetched and is
    // destroyed last.
    testing_env::GameTestEnv env;
    UrlRecorder bridge;
    KroShareKit* kit = KroShareKit::getKit();
};

// The text is passed already percent-encoded. Encoding it a second time would turn a%20b into
// a%2520b and fail the comparison.
TEST_F(KroShareKitTest, EachTargetOpensItsShareAddressWithTheTextUnchanged) {
    struct Case {
        ShareTo target;
        const char* url;
    };
    const Case cases[] = {
        {ShareTo_Facebook,
         "https://www.facebook.com/sharer/sharer.php?s=100&p[title]=Skerry Lamp&p[summary]=a%20b"
         "&p[url]=https://embervale.example/"},
        {ShareTo_Twitter, "https://twitter.com/intent/tweet?text=a%20b"},
        {ShareTo_SinaWeibo, "https://service.weibo.com/share/share.php?title=a%20b"},
        {ShareTo_Renren, "https://widget.renren.com/dialog/share?title=a%20b"},
        {ShareTo_TencentWeibo, "https://share.v.t.qq.com/index.php?c=share&a=index&url=a%20b"},
    };
    for (const Case& c : cases) {
        bridge.urls.clear();
        kit->share(c.target, "a%20b");
        // Stops the test before the [0] below could index an empty list, and also catches a target
        // that opens two pages.
        ASSERT_EQ(bridge.urls.size(), 1u) << c.target;
        EXPECT_EQ(bridge.urls[0], c.url);
        // Only the Facebook page names the game and links its web address.
        const bool isFacebook = c.target == ShareTo_Facebook;
        EXPECT_EQ(bridge.urls[0].find("Skerry Lamp") != std::string::npos, isFacebook);
        EXPECT_EQ(bridge.urls[0].find("embervale.example") != std::string::npos, isFacebook);
    }
}

TEST_F(KroShareKitTest, UnknownTargetOpensNothing) {
    // 5 and -1 must match no target. The second call also leaves out the text, so falling back to
    // the default text must not open a page either.
    kit->share(static_cast<ShareTo>(5), "abc");
    kit->share(static_cast<ShareTo>(-1));
    EXPECT_TRUE(bridge.urls.empty());
}

TEST_F(KroShareKitTest, EndpointsAndWebAddressAreSettings) {
    ShareSettings settings;
    settings.twitter = "http://127.0.0.1:8080";
    settings.facebook = "http://fb.test";
    settings.gameWebAddress = "http://home.test/";
    kit->setSettings(settings);
    kit->share(ShareTo_Twitter, "abc");
    kit->share(ShareTo_Facebook, "x");
    // The configured address is a prefix that keeps its scheme and port, and the path and query
    // are appended to it. The recorder keeps call order, so Twitter comes first.
    EXPECT_EQ(bridge.urls, (std::vector<std::string>{
                               "http://127.0.0.1:8080/intent/tweet?text=abc",
                               "http://fb.test/sharer/sharer.php?s=100&p[title]=Skerry Lamp"
                               "&p[summary]=x&p[url]=http://home.test/"}));
}

// Decodes %XX escapes, so the test reads the default text as the player will.
std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the percent sign: in "%41" the last one has index
        // 2, below the size of 3. A cut-off "%4" at the end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Skips the two hex digits; the loop's own increment skips the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST_F(KroShareKitTest, DefaultTextIsTheEncodedRecommendation) {
    kit->share(ShareTo_Twitter);
    ASSERT_EQ(bridge.urls.size(), 1u);
    const std::string text = bridge.urls[0].substr(bridge.urls[0].find("text=") + 5);
    EXPECT_EQ(text, KroShareKit::defaultShareText());
    // Only ASCII travels in the address; the Chinese sentence is all escapes.
    for (char c : text)
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80);
    // Decoded: the title stands in Chinese title brackets and the text ends in two full-width
    // exclamation marks.
    const std::string decoded = percentDecode(text);
    // The literal is split after \x8A because a hex escape takes in every hex digit that follows,
    // and the E of the name is one.
    EXPECT_NE(decoded.find("\xE3\x80\x8A"
                           "Embervale"
                           "\xE3\x80\x8B"),
              std::string::npos);
    const std::string twoMarks = "\xEF\xBC\x81\xEF\xBC\x81";
    // Sizes are unsigned, so a text shorter than the six bytes of the two marks would wrap the
    // subtraction below.
    ASSERT_GE(decoded.size(), twoMarks.size());
    EXPECT_EQ(decoded.substr(decoded.size() - twoMarks.size()), twoMarks);
}

TEST_F(KroShareKitTest, OpenUrlHandsTheAddressOverAndGameCentreIsOff) {
    kit->openURl("https://embervale.example/rate?x=1");
    EXPECT_EQ(bridge.urls, (std::vector<std::string>{"https://embervale.example/rate?x=1"}));
    EXPECT_FALSE(kit->isGameCenterEnabled());
}

}  // namespace
