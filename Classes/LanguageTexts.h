#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "ResourcePathManager.h"

namespace engine {
class Node;
}

class GameLayerFactory;
class PropsParser;

// The words of the game in each language. English is what the window files, "config/props.txt"
// and "config/strings.txt" say as shipped; Chinese is "config/text_zh.txt", a table of the same
// words keyed by window, hotspot and state tags, props kind and string key. The window files
// keep their one format (saves are copies of them, which tools and older builds read): a table
// beside them puts the current language's words over theirs whenever they are read, and again
// when the player switches, so a save made in one language resumes in the other.
class LanguageTexts {
  public:
    static constexpr const char* kChineseFile = "config/text_zh.txt";

    struct StateWords {
        std::vector<std::string> messages;
        std::string notNeeded;
    };
    // One language's words.
    struct Table {
        bool loaded = false;
        // Keyed by windowKey().
        std::map<std::string, StateWords> states;
        // The props file's "describs" and the string file's "strings", as in those files.
        Json::Value describs;
        Json::Value strings;
    };

    static LanguageTexts* getTexts();
    static std::string windowKey(int window, int hotspot, int state);
    // The language the words follow: Chinese or English (every other language).
    static bool isChinese(Locale locale) { return locale == Locale_Chinese; }

    // The table of a language, read on first use and kept (the content does not change while
    // the game runs).
    const Table& table(Locale locale);
    // An author edited the content while the game runs (the desktop host's live reload): every
    // table is read again at its next use.
    void forgetTables() {
        english = Table{};
        chinese = Table{};
    }

    // Puts the current language's words into every state of the registry's windows; states
    // the table does not name keep theirs.
    void applyToWindows(GameLayerFactory& factory);
    // The current language's words over the props catalogue's and the string table's, after
    // they read their files.
    void applyToProps(PropsParser& parser);
    void applyToStrings();
    // The player switched: every text catalogue takes the current language's words, and every
    // picture on screen with words drawn in it its drawing in that language; the game state
    // stays as it is.
    void languageChanged();
    // Swaps the texture of every sprite below `node` that shows a picture with another
    // language's drawing for the current language's.
    static void redrawPictures(engine::Node* node);

  private:
    LanguageTexts() = default;
    static Locale current();
    static Table readEnglish();
    static Table readTable(const std::string& file);
    static void addWindowWords(const Json::Value& window, Table& table);

    Table english;
    Table chinese;
};
