/*
 * Turns manifest JSON into a checked AssetManifest or a single error string. loadManifest reads
 * the file and hands its text to parseManifest, which runs the picture list and then the sound
 * list through parseEntries. The small readers report a bad value by throwing through fail, and
 * parseEntries catches that and adds the entry's position and file name. Both lists share one map
 * of claimed file names, so a picture and a sound cannot name the same file either. Checking stops
 * at the first problem.
 */
#include "asset_manifest.h"

#include <json/json.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "JsonReading.h"

namespace assetgen {

namespace {

// Thrown only inside this file to unwind out of a nested entry check; parseManifest turns it
// into an error string, so nothing escapes to callers.
struct EntryProblem {
    std::string what;
};

// Never returns, so value-returning readers can end a branch with it and need no dummy result.
[[noreturn]] void fail(std::string what) {
    throw EntryProblem{std::move(what)};
}

std::string quoted(const char* key) {
    return std::string("\"") + key + "\"";
}

std::string requireFile(const Json::Value& entry) {
    if (!entry.isMember("file")) {
        fail("missing " + quoted("file"));
    }
    // JsonCpp's asString also converts numbers and booleans, so without this test a file of 7
    // would be taken as the name "7".
    if (!entry["file"].isString()) {
        fail(quoted("file") + " must be a string");
    }
    std::string file = entry["file"].asString();
    if (!isSafeRelativePath(file)) {
        fail("path must be relative and stay inside the output directory");
    }
    return file;
}

int requireSide(const Json::Value& entry, const char* key) {
    if (!entry.isMember(key)) {
        fail("missing " + quoted(key));
    }
    const Json::Value& value = entry[key];
    // isInt goes by value, not spelling: 64.0 passes, while 64.5 and 5000000000 are refused here,
    // so asInt below cannot fail.
    if (!value.isNumeric() || !value.isInt()) {
        fail(quoted(key) + " must be a whole number");
    }
    const int side = value.asInt();
    if (side <= 0 || side > kMaxPictureSide) {
        fail(quoted(key) + " must be between 1 and " + std::to_string(kMaxPictureSide) + ", not " +
             std::to_string(side));
    }
    return side;
}

std::string optionalString(const Json::Value& entry, const char* key) {
    if (!entry.isMember(key)) {
        return {};
    }
    if (!entry[key].isString()) {
        fail(quoted(key) + " must be a string");
    }
    return entry[key].asString();
}

// An absent key returns the fallback without a range check, so callers must pass one that suits
// them. Both bounds are inclusive.
double optionalNumber(const Json::Value& entry, const char* key, double fallback, double low,
                      double high) {
    if (!entry.isMember(key)) {
        return fallback;
    }
    const Json::Value& value = entry[key];
    if (!value.isNumeric()) {
        fail(quoted(key) + " must be a number");
    }
    const double number = value.asDouble();
    // NaN compares false with both bounds and would slip through the range test without isfinite.
    if (!std::isfinite(number) || number < low || number > high) {
        std::ostringstream message;
        message << quoted(key) << " must be between " << low << " and " << high << ", not "
                << number;
        fail(message.str());
    }
    return number;
}

SoundKind parseKind(const std::string& name) {
    static const std::map<std::string, SoundKind> kinds = {{"tone", SoundKind::Tone},
                                                           {"chirp", SoundKind::Chirp},
                                                           {"noise", SoundKind::Noise},
                                                           {"music", SoundKind::Music}};
    const auto found = kinds.find(name);
    if (found == kinds.end()) {
        fail("unknown kind \"" + name + "\" (expected tone, chirp, noise or music)");
    }
    return found->second;
}

int requireWholeNumber(const Json::Value& value, const char* key) {
    if (!value.isNumeric() || !value.isInt()) {
        fail(quoted(key) + " must hold whole numbers");
    }
    return value.asInt();
}

// "sign": [x, y, width, height], a non-empty box inside the picture.
std::optional<PixelBox> optionalSign(const Json::Value& entry, int width, int height) {
    if (!entry.isMember("sign")) {
        return std::nullopt;
    }
    const Json::Value& value = entry["sign"];
    if (!value.isArray() || value.size() != 4) {
        fail(quoted("sign") + " must be [x, y, width, height]");
    }
    const PixelBox box{requireWholeNumber(value[0], "sign"), requireWholeNumber(value[1], "sign"),
                       requireWholeNumber(value[2], "sign"), requireWholeNumber(value[3], "sign")};
    // contains alone would accept a box of zero width, hence the size tests. In an 800 x 600
    // picture [700, 10, 100, 50] fits because 700 + 100 = 800; [701, 10, 100, 50] does not.
    if (box.width <= 0 || box.height <= 0 || !PixelBox{0, 0, width, height}.contains(box)) {
        fail(quoted("sign") + " must be a non-empty box inside the picture");
    }
    return box;
}

PictureEntry parsePicture(const Json::Value& entry) {
    PictureEntry picture;
    picture.file = requireFile(entry);
    picture.width = requireSide(entry, "width");
    picture.height = requireSide(entry, "height");
    picture.sign = optionalSign(entry, picture.width, picture.height);
    return picture;
}

SoundEntry parseSound(const Json::Value& entry) {
    // The highest frequency the sample rate can carry, 22050 / 2 = 11025 Hz, caps both tones.
    const double nyquist = kSampleRate / 2.0;
    SoundEntry sound;
    sound.file = requireFile(entry);
    if (!entry.isMember("seconds")) {
        fail("missing " + quoted("seconds"));
    }
    sound.seconds = optionalNumber(entry, "seconds", 0.0, 0.0, kMaxSoundSeconds);
    // The range above includes 0, so a length of exactly 0 gets this far and needs its own
    // refusal.
    if (sound.seconds <= 0.0) {
        fail(quoted("seconds") + " must be greater than 0");
    }
    // Without the guard an absent kind would reach parseKind as an empty string and fail; this way
    // SoundEntry's default, Tone, stands.
    if (entry.isMember("kind")) {
        sound.kind = parseKind(optionalString(entry, "kind"));
    }
    sound.tone = optionalNumber(entry, "tone", 440.0, 1.0, nyquist);
    // Falls back to the tone just read, not to 440: a sound with only "tone": 880 gets 880 for
    // both.
    sound.tone2 = optionalNumber(entry, "tone2", sound.tone, 1.0, nyquist);
    sound.volume = optionalNumber(entry, "volume", 0.5, 0.0, 1.0);
    return sound;
}

// Parses one array of entries; `parse` validates a single entry. Also refuses two entries
// writing the same file, since the later one would silently replace the earlier.
template <typename Entry, typename Parse>
std::string parseEntries(const Json::Value& root, const char* key, const std::string& name,
                         std::map<std::string, std::string>& claimedFiles, std::vector<Entry>& out,
                         Parse parse) {
    // A missing list is no error and leaves `out` as it was, so {} is a valid manifest.
    if (!root.isMember(key)) {
        return {};
    }
    const Json::Value& list = root[key];
    if (!list.isArray()) {
        return name + ": " + quoted(key) + " must be an array";
    }
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& entry = list[i];
        const std::string label = std::string(key) + " entry " + std::to_string(i + 1);
        // Read ahead of validation so that even a broken entry can be named in its error; "?"
        // stands in when there is no string to show.
        const std::string file =
            entry.isObject() && entry["file"].isString() ? entry["file"].asString() : "?";
        const std::string prefix = name + ": entry " + std::to_string(i + 1) + " (" + file + "): ";
        try {
            if (!entry.isObject()) {
                fail("must be an object");
            }
            Entry parsed = parse(entry);
            // emplace keeps the first claim when the name is taken, so the message can point to
            // it, for example "same file as pictures entry 1".
            const auto [previous, inserted] = claimedFiles.emplace(parsed.file, label);
            if (!inserted) {
                fail("same file as " + previous->second);
            }
            out.push_back(std::move(parsed));
        } catch (const EntryProblem& problem) {
            // Gives, for example, NAME: entry 2 (a.png): missing "width" in "pictures". Entries
            // parsed earlier stay in `out`; parseManifest drops the whole manifest on an error.
            return prefix + problem.what + " in " + quoted(key);
        }
    }
    return {};
}

}  // namespace

bool isSafeRelativePath(std::string_view file) {
    if (file.empty() || file.front() == '/' || file.back() == '/' ||
        file.find('\\') != std::string_view::npos || file.find('\0') != std::string_view::npos) {
        return false;
    }
    const std::filesystem::path path{std::string(file)};
    if (path.is_absolute() || path.has_root_name()) {
        return false;
    }
    // Refused wherever it stands: "a/../b.png" fails although it would resolve to a file inside
    // the directory.
    for (const auto& part : path) {
        if (part == "..") {
            return false;
        }
    }
    const auto leaf = path.filename();
    return !leaf.empty() && leaf != ".";
}

ManifestOutcome parseManifest(std::string_view jsonText, const std::string& name) {
    Json::Value root;
    std::string parseErrors;
    if (!JsonReading::parse(std::string(jsonText), root, &parseErrors)) {
        return {std::nullopt, name + ": not valid JSON: " + parseErrors};
    }
    if (!root.isObject()) {
        return {std::nullopt, name + ": must be a JSON object with \"pictures\" and \"sounds\""};
    }
    AssetManifest manifest;
    std::map<std::string, std::string> claimedFiles;
    std::string error =
        parseEntries(root, "pictures", name, claimedFiles, manifest.pictures, parsePicture);
    // Sounds are checked only when the pictures passed, which keeps the first error from being
    // overwritten.
    if (error.empty()) {
        error = parseEntries(root, "sounds", name, claimedFiles, manifest.sounds, parseSound);
    }
    if (!error.empty()) {
        return {std::nullopt, error};
    }
    return {std::move(manifest), {}};
}

ManifestOutcome loadManifest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, path + ": cannot open the manifest"};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseManifest(text.str(), path);
}

}  // namespace assetgen
