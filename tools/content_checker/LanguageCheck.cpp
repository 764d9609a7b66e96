/*
 * Compares the game's English texts with their Chinese table and checks that both can be drawn.
 * The add methods flatten windows, props and strings into maps from a descriptive key to the
 * words; both languages go through the same methods, so equal keys mean the same place in the
 * game. check then compares the two maps, looks up their characters in the player font, measures
 * the panel texts and scans the SVG art for words drawn in one language only. Problems collect in
 * problems_, which check empties at its start and returns at its end.
 */
#include "LanguageCheck.h"

#include <SDL_ttf.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "JsonReading.h"
#include "engine/label.h"

namespace content_checker {

namespace {

// Player texts (the message bar, the panels) are drawn in the game's Chinese-capable font.
const char* const kPlayerTextFont = "simhei";
// The texts of an item that need a translation; its name is added apart by addNameTexts.
const char* const kTextKeys[] = {"desc", "doubleClikedMsg", "useItemClikedMsg", "gettedMsg"};

const Json::Value& member(const Json::Value& value, const char* key) {
    static const Json::Value null;
    return value.isObject() ? value[key] : null;
}

std::string text(const Json::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

// A tag that is missing or no integer becomes "?", so the key can still be built and reported.
std::string number(const Json::Value& value) {
    return value.isInt() ? std::to_string(value.asInt()) : std::string("?");
}

// Pads to at least four digits: U+0041, but U+1F600. The buffer holds the longest result, U+ with
// eight digits and the closing zero.
std::string hexOf(char32_t point) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(point));
    return buffer;
}

}  // namespace

LanguageCheck::LanguageCheck(std::string root,
                             std::vector<std::pair<std::string, Json::Value>> windows,
                             Json::Value props, Json::Value strings)
    : root_(std::move(root)),
      windows_(std::move(windows)),
      props_(std::move(props)),
      strings_(std::move(strings)) {}

// Messages are keyed by position, as in "window 1 hotspot 2 state 3 msg 0", so a translation must
// keep their order and number. An empty message is still entered, while an empty notNeedThisMsg is
// left out as if absent.
void LanguageCheck::addWindowTexts(const Json::Value& window, Texts& texts) {
    const std::string windowKey = "window " + number(member(window, "tag"));
    const Json::Value& hotspots = member(window, "npc_vec");
    if (!hotspots.isArray())
        return;
    for (const Json::Value& hotspot : hotspots) {
        const Json::Value& states = member(hotspot, "NPC_State");
        if (!states.isArray())
            continue;
        for (const Json::Value& state : states) {
            const std::string key = windowKey + " hotspot " + number(member(hotspot, "tag")) +
                                    " state " + number(member(state, "tag"));
            const Json::Value& messages = member(state, "messagesVec");
            if (messages.isArray()) {
                for (Json::ArrayIndex i = 0; i < messages.size(); ++i)
                    texts[key + " msg " + std::to_string(i)] = text(member(messages[i], "msg"));
            }
            const std::string notNeeded = text(member(state, "notNeedThisMsg"));
            if (!notNeeded.empty())
                texts[key + " notNeedThisMsg"] = notNeeded;
        }
    }
}

// Keys are the kind and the member, such as "<kind> desc". Empty texts are not entered, so they
// ask for no translation.
void LanguageCheck::addPropsTexts(const Json::Value& describs, Texts& texts) {
    if (!describs.isArray())
        return;
    for (const Json::Value& element : describs) {
        const std::string kind = text(member(element, "enumName"));
        for (const char* key : kTextKeys) {
            const std::string words = text(member(element, key));
            if (!words.empty())
                texts[kind + " " + key] = words;
        }
    }
}

// The "string " prefix is part of the contract with kPanelPlaces, whose key starts include it.
void LanguageCheck::addStringTexts(const Json::Value& strings, Texts& texts) {
    if (!strings.isArray())
        return;
    for (const Json::Value& element : strings)
        texts["string " + text(member(element, "key"))] = text(member(element, "value"));
}

// Takes two shapes: an array is the list of item kinds, each with its own name, and anything else
// is a window, whose own name and hotspots' names are added. Only names that are not empty are
// entered.
void LanguageCheck::addNameTexts(const Json::Value& windowOrDescribs, Texts& texts) {
    auto add = [&texts](const std::string& key, const Json::Value& owner) {
        if (const std::string name = text(member(owner, "name")); !name.empty())
            texts[key + " name"] = name;
    };
    if (windowOrDescribs.isArray()) {
        for (const Json::Value& element : windowOrDescribs)
            add(text(member(element, "enumName")), element);
        return;
    }
    const std::string windowKey = "window " + number(member(windowOrDescribs, "tag"));
    add(windowKey, windowOrDescribs);
    const Json::Value& hotspots = member(windowOrDescribs, "npc_vec");
    if (hotspots.isArray())
        for (const Json::Value& hotspot : hotspots)
            add(windowKey + " hotspot " + number(member(hotspot, "tag")), hotspot);
}

// Returns false at the first malformed sequence, and `points` then holds only what came before it.
// It is cleared at the start, so callers can reuse one vector.
bool LanguageCheck::decodeUtf8(const std::string& text, std::vector<char32_t>& points) {
    points.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length of the sequence: 0, 110, 1110 and 11110
        // stand for 1 to 4 bytes. A continuation byte in first place matches none of them and
        // gives 0.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // A sequence cut off by the end of the text is refused before its bytes are read.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size())
            return false;
        // The mask keeps the payload bits of the first byte, 0x0F for length 3, and each further
        // byte adds six. E4 B8 AD gives 0x4, then 0x138, then 0x4E2D.
        char32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 0x2)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// The order matters: texts are collected from both sides, shared tags are dropped from both, and
// only then are they compared. checkGlyphs runs before checkPanelFit, which relies on it to report
// a font that cannot be opened.
std::vector<Problem> LanguageCheck::check() {
    problems_.clear();
    // A tag two files share is the unique-tag check's: neither file's words are compared.
    std::map<std::string, int> filesOfTag;
    for (const auto& [file, window] : windows_)
        ++filesOfTag[number(member(window, "tag"))];
    std::set<std::string> sharedTags;
    // The trailing space keeps "window 1 " from also matching the keys of window 10.
    for (const auto& [tag, count] : filesOfTag)
        if (count > 1)
            sharedTags.insert("window " + tag + " ");
    Texts english;
    for (const auto& [file, window] : windows_) {
        addWindowTexts(window, english);
        addNameTexts(window, english);
    }
    addPropsTexts(member(props_, "describs"), english);
    addNameTexts(member(props_, "describs"), english);
    addStringTexts(member(strings_, "strings"), english);

    std::ifstream in(std::filesystem::path(root_) / kChineseFile, std::ios::binary);
    Json::Value table;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Without a readable table there is nothing to compare, so check ends here and the font and
    // art checks do not run either.
    if (!in || !JsonReading::parse(bytes.str(), table) || !table.isObject()) {
        problems_.push_back({kChineseFile, "file", "missing, unreadable or not a JSON object"});
        return problems_;
    }
    Texts chinese;
    // The table holds all its windows in one array, where the English ones come as separate files;
    // the entries themselves have the same shape.
    const Json::Value& windows = member(table, "windows");
    if (windows.isArray()) {
        for (const Json::Value& window : windows) {
            addWindowTexts(window, chinese);
            addNameTexts(window, chinese);
        }
    }
    addPropsTexts(member(table, "describs"), chinese);
    addNameTexts(member(table, "describs"), chinese);
    addStringTexts(member(table, "strings"), chinese);

    // Both maps are filtered, since dropping the keys on one side only would make the other side's
    // look untranslated or surplus.
    for (Texts* texts : {&english, &chinese}) {
        std::erase_if(*texts, [&sharedTags](const auto& entry) {
            for (const std::string& tag : sharedTags)
                if (entry.first.rfind(tag, 0) == 0)
                    return true;
            return false;
        });
    }
    compare(english, chinese);
    checkGlyphs(english, "English texts");
    checkGlyphs(chinese, kChineseFile);
    checkPanelFit(english, "config/strings.txt");
    checkPanelFit(chinese, kChineseFile);
    checkArt();
    return problems_;
}

// "window 1 hotspot 2 state 3 msg 0" belongs to "window 1 hotspot 2"; other keys to themselves.
std::string LanguageCheck::ownerOf(const std::string& key) {
    const std::size_t state = key.find(" state ");
    return state == std::string::npos ? key : key.substr(0, state);
}

// Faults of the files themselves (a hotspot gone, a text emptied) are the other checks': the
// languages are compared where the English files have the hotspot, kind or key.
void LanguageCheck::compare(const Texts& english, const Texts& chinese) {
    // Owners limit the second pass: a Chinese text is surplus only if the English files still have
    // its hotspot. A third message where English has two is reported, but the texts of a hotspot
    // that is gone are not. A key without a state part owns itself, so it cannot be surplus.
    std::set<std::string> owners;
    for (const auto& [key, words] : english)
        owners.insert(ownerOf(key));
    for (const auto& [key, words] : english) {
        const auto found = chinese.find(key);
        // An empty English text needs no counterpart, while an empty Chinese one counts as
        // missing.
        if (!words.empty() && (found == chinese.end() || found->second.empty()))
            problems_.push_back({kChineseFile, key, "no Chinese for '" + words + "'"});
    }
    for (const auto& [key, words] : chinese) {
        if (owners.count(ownerOf(key)) && !english.count(key))
            problems_.push_back(
                {kChineseFile, key, "'" + words + "' stands for no English text of the game"});
    }
}

// A tree without an art folder has nothing to check. The error_code overloads make the directory
// walk end on an error instead of throwing.
void LanguageCheck::checkArt() {
    const std::filesystem::path art = std::filesystem::path(root_) / "art";
    std::error_code ec;
    if (!std::filesystem::is_directory(art, ec))
        return;
    // Captures the attributes and the words of a text element. The words may hold no "<", so an
    // element with nested tags does not match.
    static const std::regex textElement(R"re(<text([^>]*)>([^<]*)</text>)re");
    static const std::regex letter("[A-Za-z]");
    for (auto it = std::filesystem::recursive_directory_iterator(art, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".svg")
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // The match iterator points into this string, so it must be a named variable that outlives
        // the loop.
        const std::string svg = bytes.str();
        const std::string file = it->path().lexically_relative(root_).generic_string();
        int english = 0;
        int chinese = 0;
        for (auto match = std::sregex_iterator(svg.begin(), svg.end(), textElement);
             match != std::sregex_iterator(); ++match) {
            const std::string attributes = (*match)[1].str();
            const std::string words = (*match)[2].str();
            english += attributes.find("class=\"lang-en\"") != std::string::npos;
            chinese += attributes.find("class=\"lang-zh\"") != std::string::npos;
            // Any class starting with lang- settles the matter, lang-none included. Words without
            // a Latin letter, such as "12", need no class.
            if (attributes.find("class=\"lang-") == std::string::npos &&
                std::regex_search(words, letter))
                problems_.push_back({file, "text '" + words + "'",
                                     "words drawn in one language only: give them the class "
                                     "lang-en and a lang-zh sibling, or lang-none"});
        }
        // Only the totals of a file are compared, so this finds a missing sibling but does not
        // tell which one.
        if (english != chinese)
            problems_.push_back({file, "text",
                                 std::to_string(english) + " English and " +
                                     std::to_string(chinese) + " Chinese words drawn"});
    }
}

namespace {

// One row of the table below. The widths follow from the boards: 560 - 2 x 24 = 512 and 400 - 2 x
// 24 = 352. "string settings" is also a start of "string settingsTitle", so the longer key must
// stand before it or a title would be measured at the button's size.
struct PanelPlace {
    const char* keyStart;  // of the string keys drawn there
    float fontSize;
    float width;  // what the panel leaves for the words
};

// As the panels draw them: a 560 wide board and 400 wide buttons, words kept 24 points from
// the edges. The titles' keys come first: the first place whose start a key has is its place.
const PanelPlace kPanelPlaces[] = {
    {"string settingsTitle", 40.f, 512.f}, {"string pauseTitle", 40.f, 512.f},
    {"string creditsTitle", 40.f, 512.f},  {"string creditsLine", 26.f, 512.f},
    {"string settings", 32.f, 352.f},      {"string pause", 32.f, 352.f},
    {"string panel", 32.f, 352.f},         {"string creditsPlayAgain", 32.f, 352.f},
};

}  // namespace

// Measures only the texts whose key starts like one in kPanelPlaces; all others pass through
// unmeasured.
void LanguageCheck::checkPanelFit(const Texts& texts, const std::string& file) {
    const std::string fontFile = engine::FontRegistry::fontFileFor(kPlayerTextFont);
    if (TTF_WasInit() <= 0 && TTF_Init() != 0)
        return;  // checkGlyphs has reported the font
    std::map<float, TTF_Font*> fonts;
    for (const auto& [key, words] : texts) {
        for (const PanelPlace& place : kPanelPlaces) {
            if (key.rfind(place.keyStart, 0) != 0)
                continue;
            // The reference is to the map's own slot, so a font opened for one text is kept there
            // and serves the later ones of that size.
            TTF_Font*& font = fonts[place.fontSize];
            if (!font)
                font = TTF_OpenFont(fontFile.c_str(), static_cast<int>(place.fontSize));
            int width = 0;
            int height = 0;
            // A text exactly as wide as its place fits. If the font did not open or the measuring
            // fails, no problem is added here.
            if (font && TTF_SizeUTF8(font, words.c_str(), &width, &height) == 0 &&
                static_cast<float>(width) > place.width) {
                problems_.push_back({file, key,
                                     "'" + words + "' is " + std::to_string(width) +
                                         " points wide, its place on the panel " +
                                         std::to_string(static_cast<int>(place.width))});
            }
            // Stops at the first matching place, which is what gives the order of the table its
            // meaning.
            break;
        }
    }
    // Slots of sizes that failed to open hold null and are skipped.
    for (const auto& [size, font] : fonts)
        if (font)
            TTF_CloseFont(font);
}

// Each text gives at most one problem: either it is not UTF-8 or its first character that the font
// lacks is named.
void LanguageCheck::checkGlyphs(const Texts& texts, const std::string& file) {
    const std::string fontFile = engine::FontRegistry::fontFileFor(kPlayerTextFont);
    // SDL_ttf is started only if it is not running yet, and it is left running, so checkPanelFit
    // can use it afterwards.
    const bool started = TTF_WasInit() > 0 || TTF_Init() == 0;
    // The size of 20 has no bearing on the result, since only the presence of glyphs is asked for.
    TTF_Font* font = started ? TTF_OpenFont(fontFile.c_str(), 20) : nullptr;
    if (!font) {
        problems_.push_back({file, "font", "cannot open " + fontFile + " to check the glyphs"});
        return;
    }
    std::vector<char32_t> points;
    for (const auto& [key, words] : texts) {
        if (!decodeUtf8(words, points)) {
            problems_.push_back({file, key, "not UTF-8"});
            continue;
        }
        for (char32_t point : points) {
            if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(point))) {
                problems_.push_back(
                    {file, key, hexOf(point) + " is not in " + fontFile + " (in '" + words + "')"});
                break;
            }
        }
    }
    TTF_CloseFont(font);
}

}  // namespace content_checker
