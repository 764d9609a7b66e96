/*
 * Checks the shape of parsed content, manifest and settings, and appends each fault to a problem
 * list the caller owns. The public checks share nothing but that list, so they can run in any
 * order. Windows are walked from window to hotspot to state, and the manifest from its lists to
 * single pictures and sounds. A fault in one member does not end the check of its neighbours; a
 * method returns early only where nothing further can be looked into, which also keeps jsoncpp
 * from throwing on member access to a value that is not an object.
 */
#include "FormatCheck.h"

#include <json/json.h>

#include <map>
#include <set>

#include "PropsParser.h"

namespace content_checker {

namespace {

// The largest width or height the manifest may give a picture; 4096 itself is allowed.
constexpr int kLargestPictureSide = 4096;

// State members that may be absent but must be texts when present. checkState separately demands
// that the two picture names are there.
const char* const kStateTexts[] = {"fileName",          "sleepFileName", "npcActiveMusicFile",
                                   "npcSleepMusicFile", "musicFile",     "npcClickedMusicFile",
                                   "notNeedThisMsg"};
// Members a hotspot must have as numbers; an absent one reads as null and is reported too.
const char* const kHotspotNumbers[] = {"myBoarder_x", "myBoarder_y", "myBoarder_w",
                                       "myBoarder_h", "pos_x",       "pos_y"};
const char* const kSoundKinds[] = {"tone", "chirp", "noise", "music"};

bool isNumber(const Json::Value& value) {
    // The isBool test keeps true and false out even where the library's isNumeric lets them
    // through.
    return value.isNumeric() && !value.isBool();
}

// jsoncpp's isInt goes by value, so 5.0 passes as well as 5, while 5.5 and numbers beyond the int
// range fail.
bool isInteger(const Json::Value& value) {
    return value.isInt() && !value.isBool();
}

// A value as it stands in the file.
std::string shown(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // With no indentation the writer puts the value on one line, so it fits inside a problem's
    // text.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

bool isTextOrAbsent(const Json::Value& value) {
    return value.isNull() || value.isString();
}

// "normal/<name>.png": the name, or empty when the file is not that form or climbs out.
std::string nameIn(const std::string& file, const std::string& folder,
                   const std::string& extension) {
    // The length test comes before compare so that the subtraction cannot wrap below zero, and it
    // demands at least one character of name: "normal/.png" has 11 characters, exactly folder plus
    // extension (7 + 4), and is refused.
    if (file.rfind(folder, 0) != 0 || file.size() <= folder.size() + extension.size() ||
        file.compare(file.size() - extension.size(), extension.size(), extension) != 0 ||
        file.find("..") != std::string::npos)
        return {};
    // Only the folder is cut off, the extension stays: "normal/a.png" gives "a.png".
    return file.substr(folder.size());
}

}  // namespace

void FormatCheck::report(const std::string& file, const std::string& key, const std::string& text) {
    problems_.push_back({file, key, text});
}

void FormatCheck::checkWindow(const WindowFile& window) {
    for (const char* key : {"bgMp3File", "effectFile"})
        if (!isTextOrAbsent(field(window.root, key)))
            report(window.file, key, "must be a text");
    // A window without npc_vec passes as one with no hotspots; only a member of another type is a
    // fault. hotspotsOf would turn that type into an empty list without a word, so it is tested
    // here first.
    const Json::Value& hotspots = field(window.root, "npc_vec");
    if (!hotspots.isNull() && !hotspots.isArray()) {
        report(window.file, "npc_vec", "must be an array of hotspots");
        return;
    }
    for (const Json::Value& npc : hotspotsOf(window.root))
        checkHotspot(window.file, npc);
}

void FormatCheck::checkHotspot(const std::string& file, const Json::Value& npc) {
    // The lookups with npc[...] below need an object, so anything else ends the check of this
    // entry here.
    if (!npc.isObject()) {
        report(file, "npc_vec", "a hotspot must be an object");
        return;
    }
    const std::string key = hotspotKey(npc);
    for (const char* member : {"tag", "priority", "zOrder"})
        if (!isInteger(npc[member]))
            report(file, key + " " + member, "must be an integer");
    if (!npc["hot"].isBool())
        report(file, key + " hot", "must be true or false");
    for (const char* member : kHotspotNumbers)
        if (!isNumber(npc[member]))
            report(file, key + " " + member, "must be a number");
    const Json::Value& states = npc["NPC_State"];
    if (!states.isArray() || states.empty()) {
        report(file, key + " NPC_State", "needs at least one state");
        return;
    }
    // The index may be absent. Otherwise it counts from 0, so with 3 states 0 to 2 are good and 3
    // is reported. isInteger stands first because asInt throws on a value it cannot convert.
    const Json::Value& index = npc["currentStateIndex"];
    if (!index.isNull() && (!isInteger(index) || index.asInt() < 0 ||
                            index.asInt() >= static_cast<int>(states.size())))
        report(file, key + " currentStateIndex",
               shown(index) + " is outside the state list of " + std::to_string(states.size()));
    // States are named by position here, because the tag that stateKey would use may itself be
    // missing or of the wrong type.
    for (Json::ArrayIndex i = 0; i < states.size(); ++i)
        checkState(file, key + " state #" + std::to_string(i), states[i]);
}

void FormatCheck::checkState(const std::string& file, const std::string& key,
                             const Json::Value& state) {
    if (!state.isObject()) {
        report(file, key, "a state must be an object");
        return;
    }
    if (!isInteger(state["tag"]))
        report(file, key + " tag", "must be an integer");
    for (const char* member : kStateTexts)
        if (!isTextOrAbsent(state[member]))
            report(file, key + " " + member, "must be a text");
    // The loop above lets an absent member pass, so presence is tested apart. The value may still
    // be an empty text.
    for (const char* member : {"fileName", "sleepFileName"})
        if (!state.isMember(member))
            report(file, key + " " + member, "a state needs both its pictures named");
    // A half-given position is reported under pos_x whichever of the two is missing. The number
    // test runs only when both are there, so a state gets at most one problem about its position.
    const bool hasX = state.isMember("pos_x");
    if (hasX != state.isMember("pos_y"))
        report(file, key + " pos_x", "a state has both of pos_x and pos_y or neither");
    else if (hasX && (!isNumber(state["pos_x"]) || !isNumber(state["pos_y"])))
        report(file, key + " pos_x", "the position must be numbers");
    const Json::Value& messages = state["messagesVec"];
    if (!messages.isArray() || messages.empty()) {
        report(file, key + " messagesVec", "a state has no message to show");
        return;
    }
    // A message that is not an object, or whose msg is not a text, reads as empty and is reported
    // by the same test.
    for (const Json::Value& message : messages)
        if (isBlank(textOf(field(message, "msg"))))
            report(file, key + " messagesVec", "a message without text");
}

// Works in two passes. The first goes through the entries as they stand and indexes the known
// kinds; the second goes through kPropsKinds, so a kind nobody described is found as well.
void FormatCheck::checkProps(const std::string& file, const Json::Value& props) {
    std::map<std::string, const Json::Value*> byKind;
    for (const Json::Value& element : field(props, "describs")) {
        const std::string kind = textOf(field(element, "enumName"));
        bool known = false;
        for (const PropsKindRow& row : kPropsKinds)
            known = known || kind == row.name;
        // Unknown kinds stay out of the index. For a kind described twice emplace keeps the first
        // entry, so the second pass judges that one.
        if (!known)
            report(file, "describs", "\"" + kind + "\" is no item kind");
        else if (!byKind.emplace(kind, &element).second)
            report(file, kind, "described twice");
        // getMemberNames throws on a text or a number, so an element that is not an object gets an
        // empty list of names instead.
        for (const std::string& member :
             element.isObject() ? element.getMemberNames() : std::vector<std::string>{})
            if (!element[member].isString())
                report(file, kind + " " + member, "must be a text");
    }
    for (const PropsKindRow& row : kPropsKinds) {
        const auto found = byKind.find(row.name);
        // A kind without an entry is treated as null, whose members all read as blank, so each
        // text it needs is reported by name.
        const Json::Value& element =
            found == byKind.end() ? Json::Value::nullSingleton() : *found->second;
        for (const char* member : {"desc", "gettedMsg"})
            if (isBlank(textOf(field(element, member))))
                report(file, std::string(row.name) + " " + member, "the game shows this text");
        if (row.usable && isBlank(textOf(field(element, "useItemClikedMsg"))))
            report(file, std::string(row.name) + " useItemClikedMsg",
                   "the item is usable, so its use button shows this text");
    }
}

// Entries without a text key all read as the empty key, so from the second such entry on they are
// reported as repeats.
void FormatCheck::checkStrings(const std::string& file, const Json::Value& strings) {
    std::set<std::string> keys;
    for (const Json::Value& element : field(strings, "strings")) {
        const std::string key = textOf(field(element, "key"));
        if (!keys.insert(key).second)
            report(file, key, "the key stands twice");
    }
}

// Each entry is checked for its file name, for being listed once and for its measures. A bad name
// does not spare the entry the check of its measures.
void FormatCheck::checkManifest(const std::string& file, const Json::Value& manifest,
                                const WindowFiles& windows) {
    std::set<std::string> pictures;
    const Json::Value& pictureList = field(manifest, "pictures");
    // The isArray test belongs to the loop condition because indexing an object by number would
    // throw; a list of the wrong type is passed over.
    for (Json::ArrayIndex i = 0; pictureList.isArray() && i < pictureList.size(); ++i) {
        const std::string name = nameIn(textOf(field(pictureList[i], "file")), "normal/", ".png");
        const std::string where = "picture " + std::to_string(i) + " (" + name + ")";
        if (name.empty())
            report(file, "picture " + std::to_string(i), "file must be normal/<name>.png");
        else if (!pictures.insert(name).second)
            report(file, where, "listed twice");
        checkManifestPicture(file, where, pictureList[i]);
    }
    // Collects the background sounds of the windows before the sound list is read. They are
    // compared with names that keep their extension, so bgMp3File matches only when it is written
    // like "a.wav".
    std::set<std::string> music;
    for (const WindowFile& window : windows)
        music.insert(textOf(field(window.root, "bgMp3File")));
    std::set<std::string> sounds;
    const Json::Value& soundList = field(manifest, "sounds");
    for (Json::ArrayIndex i = 0; soundList.isArray() && i < soundList.size(); ++i) {
        const Json::Value& entry = soundList[i];
        const std::string name = nameIn(textOf(field(entry, "file")), "sounds/", ".wav");
        const std::string where = "sound " + std::to_string(i) + " (" + name + ")";
        if (name.empty())
            report(file, "sound " + std::to_string(i), "file must be sounds/<name>.wav");
        else if (!sounds.insert(name).second)
            report(file, where, "listed twice");
        checkManifestSound(file, where, entry);
        if (music.count(name) && textOf(field(entry, "kind")) != "music")
            report(file, where, "a room's music must be of kind music");
    }
}

void FormatCheck::checkManifestPicture(const std::string& file, const std::string& key,
                                       const Json::Value& entry) {
    for (const char* member : {"width", "height"}) {
        const Json::Value& side = field(entry, member);
        if (!isInteger(side) || side.asInt() <= 0 || side.asInt() > kLargestPictureSide)
            report(file, key + " " + member,
                   "must be a whole number from 1 to " + std::to_string(kLargestPictureSide));
    }
    // The sign is optional, but once present it must be complete.
    const Json::Value& sign = field(entry, "sign");
    if (sign.isNull())
        return;
    // `good` guards the loop: elements are looked at only when the value is an array of four, and
    // the first one that is not whole ends it.
    bool good = sign.isArray() && sign.size() == 4;
    for (Json::ArrayIndex i = 0; good && i < 4; ++i)
        good = isInteger(sign[i]);
    if (!good)
        report(file, key + " sign", "bad sign: it must be four whole numbers (x, y, w, h)");
}

void FormatCheck::checkManifestSound(const std::string& file, const std::string& key,
                                     const Json::Value& entry) {
    const Json::Value& seconds = field(entry, "seconds");
    if (!isNumber(seconds) || seconds.asDouble() <= 0)
        report(file, key + " seconds", "must be a length above 0");
    const std::string kind = textOf(field(entry, "kind"));
    bool knownKind = false;
    for (const char* name : kSoundKinds)
        knownKind = knownKind || kind == name;
    if (!knownKind)
        report(file, key + " kind", "must be tone, chirp, noise or music");
    const Json::Value& volume = field(entry, "volume");
    // An absent volume is accepted. The range leaves out 0 and includes 1, so 1 passes and 1.5 is
    // reported.
    if (!volume.isNull() && (!isNumber(volume) || volume.asDouble() <= 0 || volume.asDouble() > 1))
        report(file, key + " volume", "must be above 0 and at most 1");
    // Noise needs no tone, and a chirp needs both tone and tone2. An unknown kind has been
    // reported above and gets no tone problem on top.
    const bool toned = kind == "tone" || kind == "chirp" || kind == "music";
    if (toned && (!isNumber(field(entry, "tone")) || field(entry, "tone").asDouble() <= 0))
        report(file, key + " tone", "a " + kind + " needs a tone above 0");
    if (kind == "chirp" &&
        (!isNumber(field(entry, "tone2")) || field(entry, "tone2").asDouble() <= 0))
        report(file, key + " tone2", "a chirp needs tone2 above 0");
}

// A fresh install starts as a first run that asks for nothing.
void FormatCheck::checkFirstRunSettings(const std::string& file, const Json::Value& infor) {
    // An absent member reads as null, which is not equal to true, so it is reported.
    // needCommentGame differs: it may be left out.
    if (field(infor, "isFirstRunApp") != Json::Value(true))
        report(file, "isFirstRunApp", "must be true: the shipped settings are a first run's");
    const Json::Value& rating = field(infor, "needCommentGame");
    if (!rating.isNull() && rating != Json::Value(false))
        report(file, "needCommentGame", "must be false: a first run must not ask for a rating");
    if (!isInteger(field(infor, "clientId")) || field(infor, "clientId").asInt() != 0)
        report(file, "clientId", "must be 0");
}

// The shipped save is the empty one of the current version: nothing to resume.
void FormatCheck::checkShippedSave(const std::string& file, const Json::Value& recover) {
    const std::pair<const char*, Json::Value> expected[] = {
        {"CurrentVersionCode", 2}, {"needReCover", false}, {"baseWindTag", -1}, {"popWindTag", -1}};
    for (const auto& [member, value] : expected) {
        const Json::Value& got = field(recover, member);
        // The types must agree as well as the values, so a version written as 2.0, which is read
        // as a real number, is refused where 2 is expected. An absent member is null and fails
        // too.
        if (got != value || got.type() != value.type())
            report(file, member, "must be " + shown(value));
    }
}

}  // namespace content_checker
