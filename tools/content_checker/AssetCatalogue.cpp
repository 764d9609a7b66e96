/*
 * Builds a lookup of picture and sound names from one of two sources. When the root holds a
 * manifest.json, its entries fill the maps, including sign boxes, floor rows and standing marks;
 * otherwise the two folders are listed and picture sizes come from the PNG headers. load() empties
 * the previous contents first, and the query methods read whatever it left. An absent detail comes
 * back as an empty optional, so a picture can be present while its size is unknown.
 */
#include "AssetCatalogue.h"

#include <json/json.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "JsonReading.h"

namespace content_checker {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPictureFolder = "normal/";
constexpr const char* kSoundFolder = "sounds/";

// PNG stores its numbers most significant byte first: 00 00 02 80 gives 640. Widening before the
// shift keeps the top byte out of a signed int's sign bit.
std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

// "normal/bed.png" -> "bed.png"; empty when the entry is not in that folder.
std::string stripFolder(const std::string& file, const std::string& folder) {
    // Searching backwards from position 0 can match only at the start, so the folder name further
    // along the path does not count.
    if (file.rfind(folder, 0) != 0)
        return {};
    return file.substr(folder.size());
}

// The "file" of a manifest entry; empty for an entry that is not an object with a text file.
std::string fileOf(const Json::Value& entry) {
    // The object test comes first because JsonCpp does not allow a lookup by key on a number, text
    // or array.
    if (!entry.isObject() || !entry["file"].isString())
        return {};
    return entry["file"].asString();
}

}  // namespace

std::optional<engine::Size> AssetCatalogue::readPngSize(const std::string& path) {
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                                '\r', '\n', 0x1a, '\n'};
    std::ifstream in(path, std::ios::binary);
    // 24 bytes cover the signature (8), the first chunk's length and type (8) and its width and
    // height (8); a shorter file fails the read.
    std::array<unsigned char, 24> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
        return std::nullopt;
    if (!std::equal(kSignature.begin(), kSignature.end(), header.begin()))
        return std::nullopt;
    // The first chunk must be IHDR: length (4), type (4), then width and height.
    if (std::string(reinterpret_cast<const char*>(header.data()) + 12, 4) != "IHDR")
        return std::nullopt;
    const std::uint32_t width = bigEndian32(header.data() + 16);
    const std::uint32_t height = bigEndian32(header.data() + 20);
    if (width == 0 || height == 0)
        return std::nullopt;
    return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

bool AssetCatalogue::load(const std::string& root, std::string& error) {
    pictures_.clear();
    sounds_.clear();
    signs_.clear();
    floors_.clear();
    standing_.clear();
    const fs::path manifest = fs::path(root) / "manifest.json";
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as no manifest instead of
    // throwing.
    fromManifest_ = fs::is_regular_file(manifest, ec);
    if (fromManifest_)
        return loadManifest(manifest.string(), error);
    loadFiles(root);
    return true;
}

bool AssetCatalogue::loadManifest(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    Json::Value root;
    std::string parseErrors;
    if (!in || !JsonReading::parse(text.str(), root, &parseErrors) || !root.isObject()) {
        error = "manifest.json: not readable as JSON " + parseErrors;
        return false;
    }
    for (const Json::Value& entry : root["pictures"]) {
        const std::string name = stripFolder(fileOf(entry), kPictureFolder);
        // A name that survives this proves the entry is an object, which the lookups below rely
        // on.
        if (name.empty())
            continue;
        std::optional<engine::Size> size;
        if (entry["width"].isNumeric() && entry["height"].isNumeric())
            size = engine::Size(entry["width"].asFloat(), entry["height"].asFloat());
        // emplace keeps the first size when a name is repeated.
        pictures_.emplace(name, size);
        const Json::Value& sign = entry["sign"];
        // The four numbers are x, y, width and height; a list of another length or with a
        // non-number in it is passed over without an error here.
        if (sign.isArray() && sign.size() == 4 && sign[0].isNumeric() && sign[1].isNumeric() &&
            sign[2].isNumeric() && sign[3].isNumeric())
            signs_.emplace(name, engine::Rect(sign[0].asFloat(), sign[1].asFloat(),
                                              sign[2].asFloat(), sign[3].asFloat()));
        if (entry["floor"].isNumeric())
            floors_.emplace(name, entry["floor"].asFloat());
        if (entry["stands"].isBool() && entry["stands"].asBool())
            standing_.insert(name);
    }
    for (const Json::Value& entry : root["sounds"]) {
        const std::string name = stripFolder(fileOf(entry), kSoundFolder);
        if (!name.empty())
            sounds_.insert(name);
    }
    return true;
}

void AssetCatalogue::loadFiles(const std::string& root) {
    std::error_code ec;
    // A folder that cannot be opened gives an empty iteration instead of an exception, leaving its
    // part of the catalogue empty.
    for (const auto& entry : fs::directory_iterator(fs::path(root) / kPictureFolder, ec)) {
        if (entry.is_regular_file(ec))
            pictures_.emplace(entry.path().filename().string(), readPngSize(entry.path().string()));
    }
    for (const auto& entry : fs::directory_iterator(fs::path(root) / kSoundFolder, ec)) {
        if (entry.is_regular_file(ec))
            sounds_.insert(entry.path().filename().string());
    }
}

std::string AssetCatalogue::picturePath(const std::string& root, const std::string& name) {
    return (fs::path(root) / kPictureFolder / name).string();
}

bool AssetCatalogue::hasPicture(const std::string& name) const {
    return pictures_.count(name) > 0;
}

bool AssetCatalogue::hasSound(const std::string& name) const {
    return sounds_.count(name) > 0;
}

// Empty both for an unknown name and for a picture of unknown size; hasPicture tells the two
// apart.
std::optional<engine::Size> AssetCatalogue::pictureSize(const std::string& name) const {
    const auto found = pictures_.find(name);
    return found == pictures_.end() ? std::nullopt : found->second;
}

std::optional<float> AssetCatalogue::floorRow(const std::string& name) const {
    const auto found = floors_.find(name);
    return found == floors_.end() ? std::nullopt : std::optional<float>(found->second);
}

std::optional<engine::Rect> AssetCatalogue::signBox(const std::string& name) const {
    const auto found = signs_.find(name);
    return found == signs_.end() ? std::nullopt : std::optional<engine::Rect>(found->second);
}

}  // namespace content_checker
