/*
 * Keeps one word table per language and writes the current language's words over windows, props
 * and strings that are already loaded. A table is built on first use and reached through table().
 * Strings and props start from their English files, so only Chinese has to be laid over them;
 * window states are changed in place, so they need the English table to switch back.
 * languageChanged() runs the whole switch: strings, props, windows, then the pictures in the node
 * trees.
 */
#include "LanguageTexts.h"

#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "KroStrings.h"
#include "NPC.h"
#include "PropsParser.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace {

// The root must be an object, so that callers can index it by key. A missing, empty or malformed
// file gives a log line and false, and root is then not to be used.
bool readJsonResource(const std::string& file, Json::Value& root) {
    unsigned long size = 0;
    unsigned char* buffer = KroFileUtiles::getKroFileUtiles()->readResourceFile(file, &size);
    if (!buffer || size == 0) {
        delete[] buffer;
        engine::log("LanguageTexts Waring : no words in [%s]", file.c_str());
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(buffer), size);
    delete[] buffer;
    if (!JsonReading::parse(text, root) || !root.isObject()) {
        engine::log("LanguageTexts Waring : [%s] is not a JSON object", file.c_str());
        return false;
    }
    return true;
}

// An absent or non-integer member reads as 0, so a window, hotspot or state without a tag is filed
// under tag 0.
int intMember(const Json::Value& value, const char* key) {
    const Json::Value& member = value[key];
    return member.isInt() ? member.asInt() : 0;
}

std::string stringMember(const Json::Value& value, const char* key) {
    const Json::Value& member = value[key];
    return member.isString() ? member.asString() : std::string();
}

}  // namespace

LanguageTexts* LanguageTexts::getTexts() {
    static LanguageTexts* instance = new LanguageTexts();
    return instance;
}

// The slashes keep neighbouring tags apart: 1, 23, 0 gives "1/23/0" while 12, 3, 0 gives "12/3/0".
std::string LanguageTexts::windowKey(int window, int hotspot, int state) {
    return std::to_string(window) + "/" + std::to_string(hotspot) + "/" + std::to_string(state);
}

Locale LanguageTexts::current() {
    return ResourcePathManager::getManager()->getLocale();
}

// The result refers to a member, so forgetTables() also empties what an earlier caller still
// holds.
const LanguageTexts::Table& LanguageTexts::table(Locale locale) {
    if (isChinese(locale)) {
        if (!chinese.loaded)
            chinese = readTable(kChineseFile);
        return chinese;
    }
    if (!english.loaded)
        english = readEnglish();
    return english;
}

// Every state of one window file (or of a window entry of a table: the same members).
void LanguageTexts::addWindowWords(const Json::Value& window, Table& table) {
    const int windowTag = intMember(window, "tag");
    const Json::Value& hotspots = window["npc_vec"];
    if (!hotspots.isArray())
        return;
    for (const Json::Value& hotspot : hotspots) {
        const Json::Value& states = hotspot["NPC_State"];
        if (!states.isArray())
            continue;
        for (const Json::Value& state : states) {
            StateWords words;
            // A message without a string "msg" still adds an empty entry, so the ones after it
            // keep their positions.
            if (state["messagesVec"].isArray()) {
                for (const Json::Value& message : state["messagesVec"])
                    words.messages.push_back(stringMember(message, "msg"));
            }
            words.notNeeded = stringMember(state, "notNeedThisMsg");
            // emplace keeps the first words filed under a key; a repeat of the same three tags is
            // ignored.
            table.states.emplace(
                windowKey(windowTag, intMember(hotspot, "tag"), intMember(state, "tag")),
                std::move(words));
        }
    }
}

// English is the shipped files themselves, never the saved copies, which hold the words of
// the language the game was saved in.
LanguageTexts::Table LanguageTexts::readEnglish() {
    Table table;
    // Set whatever the reads below bring, so a missing file is not tried again at each use.
    table.loaded = true;
    for (const std::string& name : GameLayerFactory::getConfigFileNames()) {
        Json::Value window;
        if (readJsonResource("config/" + name, window))
            addWindowWords(window, table);
    }
    Json::Value props;
    if (readJsonResource("config/props.txt", props))
        table.describs = props["describs"];
    Json::Value strings;
    if (readJsonResource("config/strings.txt", strings))
        table.strings = strings["strings"];
    return table;
}

// A table file: "windows" holds window objects with only the members that carry words (tag,
// npc_vec[].tag, NPC_State[].tag, messagesVec, notNeedThisMsg), "describs" and "strings" hold
// the elements of the props and string files with their texts.
LanguageTexts::Table LanguageTexts::readTable(const std::string& file) {
    Table table;
    table.loaded = true;
    Json::Value root;
    // With no readable file the table stays empty, and windows and strings keep the words they
    // have.
    if (!readJsonResource(file, root))
        return table;
    if (root["windows"].isArray()) {
        for (const Json::Value& window : root["windows"])
            addWindowWords(window, table);
    }
    table.describs = root["describs"];
    table.strings = root["strings"];
    return table;
}

void LanguageTexts::applyToWindows(GameLayerFactory& factory) {
    const Table& words = table(current());
    for (int windowTag : factory.getLoadedGameWindTagVec()) {
        GameWind* wind = factory.getGameWind(windowTag);
        if (!wind)
            continue;
        for (NPC* npc : wind->getNPCs()) {
            if (!npc)
                continue;
            for (NPC_State* state : npc->getMyStateVec()) {
                // The key is built from the live tags just as addWindowWords() built it from the
                // file, so changing a tag on one side alone loses the match.
                const auto found =
                    words.states.find(windowKey(windowTag, npc->getTag(), state->getTag()));
                if (found == words.states.end())
                    continue;
                state->setMsgVec(found->second.messages);
                state->setNotNeedMsg(found->second.notNeeded);
            }
        }
    }
}

void LanguageTexts::applyToProps(PropsParser& parser) {
    // English is what the catalogue just read.
    if (isChinese(current()))
        parser.overrideTexts(table(current()).describs);
}

void LanguageTexts::applyToStrings() {
    // KroStrings::init() calls this last, when the map holds the file's English; keys the Chinese
    // table lacks stay English.
    if (isChinese(current()))
        KroStrings::overrideValues(table(current()).strings);
}

// The resource manager's locale must be switched before this call, since the steps below read it
// through current().
void LanguageTexts::languageChanged() {
    // Reading the files again gives English; each reader then puts the language over it.
    KroStrings::init();
    PropsParser::getParser()->reload();
    // Loaded windows are not read again here, so their states are overwritten directly, in either
    // language.
    applyToWindows(*GameLayerFactory::getFactory());
    GameDirector* game = GameDirector::getDirector();
    // The bars stay with the game while the main menu is shown.
    for (engine::Node* root :
         {static_cast<engine::Node*>(engine::Director::getInstance()->getRunningScene()),
          static_cast<engine::Node*>(game->getToolLayer()),
          static_cast<engine::Node*>(game->getCommunicateLayer())}) {
        // There may be no running scene or no bar yet.
        if (root)
            redrawPictures(root);
    }
}

// Walks the tree depth first; node must not be null.
void LanguageTexts::redrawPictures(engine::Node* node) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->getTexture()) {
        const std::string& source = sprite->getTexture()->getSourcePath();
        const std::string root = engine::FileUtils::getInstance()->fullPathForFilename("");
        // A starts-with test: only a picture under the resource root can be mapped. With root
        // "/res/", the source "/res/ui/a.png" gives the path "ui/a.png".
        if (!source.empty() && source.rfind(root, 0) == 0) {
            const std::string path = source.substr(root.size());
            const std::string wanted = ResourcePathManager::getManager()->getPathInLanguage(path);
            // An unchanged path means there is nothing to swap, which spares a texture lookup.
            if (wanted != path) {
                // If the other drawing can't be loaded, the sprite keeps the one it shows.
                if (engine::Texture2D* texture =
                        engine::Director::getInstance()->getTextureCache()->addImage(wanted))
                    sprite->setTexture(texture);
            }
        }
    }
    // Children are visited whether or not this node is a sprite, since plain layers hold sprites
    // too.
    for (engine::Node* child : node->getChildren())
        redrawPictures(child);
}
