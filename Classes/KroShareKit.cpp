/*
 * Builds the share page address of a chosen social network and hands it to the platform bridge to
 * open. Both share calls meet in shareAddress, which joins the host from the settings with the
 * text, and the result goes through openURl.
 */
#include "KroShareKit.h"

#include "PlatformBridge.h"

KroShareKit* KroShareKit::getKit() {
    // Created on the first call and never deleted, so the pointer stays valid until the program
    // ends.
    static KroShareKit* kit = new KroShareKit();
    return kit;
}

KroShareKit::KroShareKit() {
    if (gameCenterEnabled_)
        gameCenterAuthenticateLocalUser();
}

const char* KroShareKit::defaultShareText() {
    // "Hello everyone, I recommend a game, <<Embervale>>, clever and fun!!" in Chinese, UTF-8,
    // percent-encoded; the title stays plain ASCII.
    return "%E5%A4%A7%E5%AE%B6%E5%A5%BD%EF%BC%8C%E6%88%91%E6%8E%A8%E8%8D%90%E4%B8%80%E6%AC%BE"
           "%E6%B8%B8%E6%88%8F%E3%80%8AEmbervale%E3%80%8B%EF%BC%8C%E6%9C%BA%E6%99%BA%E5%8F%88"
           "%E5%A5%BD%E7%8E%A9%EF%BC%81%EF%BC%81";
}

std::string KroShareKit::shareAddress(ShareTo target, const std::string& text) const {
    // The text goes into the query as it is; a raw "&" in it would start a new parameter.
    switch (target) {
        case ShareTo_Facebook:
            return settings_.facebook +
                   "/sharer/sharer.php?s=100&p[title]=Skerry Lamp&p[summary]=" + text +
                   "&p[url]=" + settings_.gameWebAddress;
        case ShareTo_Twitter:
            return settings_.twitter + "/intent/tweet?text=" + text;
        case ShareTo_SinaWeibo:
            return settings_.sinaWeibo + "/share/share.php?title=" + text;
        case ShareTo_Renren:
            return settings_.renren + "/dialog/share?title=" + text;
        case ShareTo_TencentWeibo:
            return settings_.tencentWeibo + "/index.php?c=share&a=index&url=" + text;
    }
    // A value outside the enum ends here, and share takes the empty address as nothing to open.
    return "";
}

void KroShareKit::share(ShareTo target, std::string text) {
    const std::string address = shareAddress(target, text);
    if (!address.empty())
        openURl(address);
}

void KroShareKit::share(ShareTo target) {
    share(target, defaultShareText());
}

void KroShareKit::openURl(std::string url) {
    openURLByJava(url);
}
