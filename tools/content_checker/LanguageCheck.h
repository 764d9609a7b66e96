#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <json/value.h>

#include "ContentChecker.h"

namespace content_checker {

// The game's words in both languages: English in the window, props and string files, Chinese
// in "config/text_zh.txt" under the same window, hotspot and state tags, props kinds and string
// keys. Every text of one language must be there in the other (the same number of messages,
// a not-needed message on both sides or on neither), nothing may stand in the table that the
// files do not have, and every character of every text must be in the font the game draws
// player texts with. The art's words come in both languages too.
class LanguageCheck {
  public:
    static constexpr const char* kChineseFile = "config/text_zh.txt";

    // The texts of one language, each under a key naming where it is shown ("window 1000003
    // hotspot 2000001 state 7020001 msg 0", "Props_Key desc", "string needKey").
    using Texts = std::map<std::string, std::string>;

    // `windows`: the parsed window files with their paths; `props` and `strings`: the parsed
    // props and string files (null when unreadable).
    LanguageCheck(std::string root, std::vector<std::pair<std::string, Json::Value>> windows,
                  Json::Value props, Json::Value strings);
    std::vector<Problem> check();

    // The keyed texts of windows, "describs" and "strings" in the files' forms.
    static void addWindowTexts(const Json::Value& window, Texts& texts);
    static void addPropsTexts(const Json::Value& describs, Texts& texts);
    static void addStringTexts(const Json::Value& strings, Texts& texts);
    // The short names hints give windows, hotspots and items ("name" members), so a name missing
    // in one language is found like any other text.
    static void addNameTexts(const Json::Value& windowOrDescribs, Texts& texts);
    // The code points of a UTF-8 text; false for bytes that are not UTF-8.
    static bool decodeUtf8(const std::string& text, std::vector<char32_t>& points);

  private:
    static std::string ownerOf(const std::string& key);
    void compare(const Texts& english, const Texts& chinese);
    // Words drawn in the art (the source tree's art/ folder): every text element with a letter
    // is of the class lang-en, lang-zh or lang-none (the same in both: names, a snore), and
    // each file has as many Chinese elements as English ones.
    void checkArt();
    void checkGlyphs(const Texts& texts, const std::string& file);
    // The panels' words (settings, pause, credits) in their places: a button's word within
    // the button, a title or line within the board, at the size the panel draws them.
    void checkPanelFit(const Texts& texts, const std::string& file);

    std::string root_;
    std::vector<std::pair<std::string, Json::Value>> windows_;
    Json::Value props_;
    Json::Value strings_;
    std::vector<Problem> problems_;
};

}  // namespace content_checker
