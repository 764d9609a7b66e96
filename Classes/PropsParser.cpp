/*
 * Builds and serves the catalogue of item kinds. The name and picture tables come from the fixed
 * kPropsKinds rows, the texts and sounds from a JSON file, and each lives in a map keyed by the
 * kind's value. The first getParser call fills the name maps and then loads the file; a reload
 * rebuilds the pictures, texts and sounds, then lays the current language's texts over them.
 * Loading needs the name maps, because the file names its kinds by enumeration name. The getters
 * only look up the maps and return copies.
 */
#include "PropsParser.h"

#include <utility>

#include "GameAssert.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "LanguageTexts.h"
#include "engine/log.h"

namespace {

const char* const kSource = "jni/../../Classes/PropsParser";
const char* const kPropsFile = "config/props.txt";

}  // namespace

// Indexes the table directly by value, which relies on the rows standing in value order: 17 gives
// "Props_Chicken", while 18 and negative values give nullptr.
const char* propsKindEnumName(int kind) {
    if (kind < 0 || kind >= kPropsKindCount)
        return nullptr;
    return kPropsKinds[kind].name;
}

// The instance is created on the first call and never deleted, so that first call also pays for
// reading the file.
PropsParser* PropsParser::getParser() {
    static PropsParser* instance = new PropsParser();
    return instance;
}

PropsParser::PropsParser() {
    // Must run before reload, since init_describ turns each "enumName" into a value through
    // valuesByName_.
    init();
    reload();
}

void PropsParser::reload() {
    unsigned long size = 0;
    unsigned char* buffer = KroFileUtiles::getKroFileUtiles()->readResourceFile(kPropsFile, &size);
    // Size is tested before the pointer, so a null buffer with size 0 ends here too; delete[]
    // accepts null.
    if (size == 0) {
        delete[] buffer;
        engine::log("PropsParser::PropsParser --> file [%s] size is 0", kPropsFile);
        GameAssert::raise(kSource, "PropsParser", 31);
        return;
    }
    if (!buffer) {
        engine::log("PropsParser::PropsParser --> file [%s] read error! doc == NULL", kPropsFile);
        GameAssert::raise(kSource, "PropsParser", 37);
        return;
    }
    // The length is passed explicitly, so the copy does not depend on a terminating zero in the
    // buffer.
    fileText_.assign(reinterpret_cast<const char*>(buffer), size);
    delete[] buffer;
    Json::Value root;
    // A null root passes as well as an object. On failure the tables keep what an earlier load put
    // there, and only fileText_ is emptied.
    if (!JsonReading::parse(fileText_, root) || !(root.isObject() || root.isNull())) {
        engine::log("PropsParser::PropsParser --> file [%s] json parse Error!", kPropsFile);
        engine::logText(fileText_);
        fileText_.clear();
        GameAssert::raise(kSource, "PropsParser", 45);
        return;
    }
    const Json::Value describs = JsonReading::Fields(root).get("describs");
    init_image();
    init_describ(describs);
    // Has to follow init_describ, which clears the tables and would wipe the language's texts. It
    // passes *this because during the first load getParser's static is still being initialised.
    LanguageTexts::getTexts()->applyToProps(*this);
}

// Assigns rather than emplaces, so an override replaces the text already there, and of two
// elements for one kind the later wins. Members that are missing or not strings leave the old text
// standing.
void PropsParser::overrideTexts(const Json::Value& describs) {
    if (!describs.isArray())
        return;
    const std::pair<const char*, std::map<int, std::string>*> texts[] = {
        {"desc", &describes_},
        {"doubleClikedMsg", &doubleClickedMsgs_},
        {"useItemClikedMsg", &useItemClickedMsgs_},
        {"gettedMsg", &gettedMsgs_},
    };
    for (const Json::Value& element : describs) {
        // The object test comes first because indexing by key needs an object, and the known-name
        // test keeps the at() below from throwing.
        if (!element.isObject() || !element["enumName"].isString() ||
            !isKnownEnumName(element["enumName"].asString()))
            continue;
        const int kind = valuesByName_.at(element["enumName"].asString());
        for (const auto& [key, table] : texts) {
            if (element[key].isString())
                (*table)[kind] = element[key].asString();
        }
    }
}

void PropsParser::init() {
    valuesByName_.clear();
    namesByValue_.clear();
    // Props_Paper goes in before Props_Wanglaoji_Ring_Pull; order does not matter to a map but
    // is kept as the catalogue has always filled it.
    auto insert = [this](const PropsKindRow& row) {
        valuesByName_.emplace(row.name, row.value);
        namesByValue_.emplace(row.value, row.name);
    };
    for (const PropsKindRow& row : kPropsKinds) {
        if (row.value == Props_Wanglaoji_Ring_Pull)
            continue;
        insert(row);
        if (row.value == Props_Paper)
            insert(kPropsKinds[Props_Wanglaoji_Ring_Pull]);
    }
    // emplace ignores a key already present, so a name or value repeated in kPropsKinds would
    // leave a map with fewer than 18 entries and raise the assertion.
    if (valuesByName_.size() != kPropsKindCount)
        GameAssert::raise(kSource, "init", 98);
    if (namesByValue_.size() != kPropsKindCount)
        GameAssert::raise(kSource, "init", 102);
}

void PropsParser::init_image() {
    images_.clear();
    for (const PropsKindRow& row : kPropsKinds)
        images_.emplace(row.value, row.picture);
    if (images_.size() != kPropsKindCount)
        GameAssert::raise(kSource, "init_image", 130);
}

// Clears all seven tables before looking at the input, so a value that is not an array leaves
// every text and sound empty, not the earlier ones.
bool PropsParser::init_describ(const Json::Value& describs) {
    describes_.clear();
    doubleClickedMsgs_.clear();
    useItemClickedMsgs_.clear();
    gettedMsgs_.clear();
    doubleClickedMusics_.clear();
    useItemClickedMusics_.clear();
    gettedMusics_.clear();
    if (!describs.isArray()) {
        engine::log("desRoot is null or is not an array!");
        return false;
    }
    const std::pair<const char*, std::map<int, std::string>*> optionalTexts[] = {
        {"doubleClikedMsg", &doubleClickedMsgs_},
        {"doubleClikedMusic", &doubleClickedMusics_},
        {"useItemClikedMsg", &useItemClickedMsgs_},
        {"useItemClikedMusic", &useItemClickedMusics_},
        {"gettedMsg", &gettedMsgs_},
        {"gettedMusic", &gettedMusics_},
    };
    for (const Json::Value& element : describs) {
        JsonReading::Fields fields(element);
        const std::string enumName = fields.getString("enumName");
        if (!fields.ok()) {
            // Without a readable kind the texts cannot be filed; skip the element.
            engine::log("PropsParser::init_describ --> skip a bad element: %s",
                        fields.error().c_str());
            continue;
        }
        const int kind = getEnumValueByName(enumName);
        // Every text is read on its own: a bad member drops only itself, never the others.
        auto readText = [&](const char* key, std::map<int, std::string>& table) {
            JsonReading::Fields member(element);
            const std::string text = member.getString(key);
            if (!member.ok()) {
                engine::log("PropsParser::init_describ --> [%s] %s", enumName.c_str(),
                            member.error().c_str());
                return;
            }
            // emplace keeps the first entry, so when two elements name the same kind, the later
            // one only fills in texts the earlier one lacked.
            table.emplace(kind, text);
        };
        readText("desc", describes_);
        // With an unreadable "desc", getDescribe therefore gives "" and not its fallback message.
        describes_.emplace(kind, "");  // a listed kind has a description, if only an empty one
        for (const auto& [key, table] : optionalTexts) {
            // An absent optional member gets no entry, and its getter then returns "" through
            // lookup.
            if (fields.has(key))
                readText(key, *table);
        }
    }
    return true;
}

// A missing entry and an empty text look the same to the caller; neither raises the assertion.
std::string PropsParser::lookup(const std::map<int, std::string>& table, PropsType type) {
    const auto found = table.find(type);
    return found == table.end() ? "" : found->second;
}

std::string PropsParser::getImageFileName(PropsType type) const {
    const auto found = images_.find(type);
    if (found == images_.end()) {
        GameAssert::raise(kSource, "getImageFileName", 213);
        return "";
    }
    return found->second;
}

// Does not use lookup, because a kind without an entry gives a visible placeholder here instead of
// "".
std::string PropsParser::getDescribe(PropsType type) const {
    const auto found = describes_.find(type);
    return found == describes_.end() ? "Unkown-Cliked Msg!" : found->second;
}

std::string PropsParser::getDoubleClickedString(PropsType type) const {
    return lookup(doubleClickedMsgs_, type);
}
std::string PropsParser::getDoubleClickedMusicFile(PropsType type) const {
    return lookup(doubleClickedMusics_, type);
}
std::string PropsParser::getUseItemClickedString(PropsType type) const {
    return lookup(useItemClickedMsgs_, type);
}
std::string PropsParser::getUseItemClickedMusicFile(PropsType type) const {
    return lookup(useItemClickedMusics_, type);
}
std::string PropsParser::getAddString(PropsType type) const {
    return lookup(gettedMsgs_, type);
}
std::string PropsParser::getAddMusicFile(PropsType type) const {
    return lookup(gettedMusics_, type);
}

// An unlisted name raises the assertion, so code that expects unknown names asks isKnownEnumName
// first, as overrideTexts does.
int PropsParser::getEnumValueByName(std::string name) const {
    const auto found = valuesByName_.find(name);
    if (found == valuesByName_.end()) {
        GameAssert::raise(kSource, "getEnumValueByName", 308);
        return kPropsTypeNone;
    }
    return found->second;
}

bool PropsParser::isKnownEnumName(const std::string& name) const {
    return valuesByName_.count(name) != 0;
}

std::string PropsParser::getEnumNameByValue(int value) const {
    const auto found = namesByValue_.find(value);
    if (found == namesByValue_.end()) {
        GameAssert::raise(kSource, "getEnumNameByValue", 321);
        return "";
    }
    return found->second;
}
