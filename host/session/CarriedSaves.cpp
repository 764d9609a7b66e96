/*
 * Moves game files in and out of a recording as base64 comment lines. For a recording, lines
 * encodes each file; for a replay, read loads the script and parse picks out the prefixed lines,
 * checks each path and decodes the content, after which write puts the files into a data folder.
 * The path check happens in parse alone, so files reaching write from elsewhere must already have
 * paths inside the game's folders.
 */
#include "host/session/CarriedSaves.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Serves both as the list of folders a carried path may start with and as the places
// holdsGameFiles searches.
constexpr const char* kGameFolders[] = {"infor", "temp"};

// Gives the 6-bit value of a base64 character, the reverse of an index into kAlphabet, or -1 for
// anything else. '=' is -1 as well, so decode has to deal with padding before it asks here.
int valueOf(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// A recording is outside input: only plain relative paths into the game's own folders are
// written, never ".." or an absolute path.
bool isGameFilePath(const std::string& relative) {
    const fs::path path(relative);
    if (path.empty() || path.is_absolute())
        return false;
    bool first = true;
    bool inGameFolder = false;
    int parts = 0;
    for (const fs::path& part : path) {
        // A trailing slash shows up as an empty last part, so "temp/" is refused here along with
        // the dot names.
        const std::string name = part.string();
        if (name.empty() || name == "." || name == "..")
            return false;
        // Only the first part is compared with the folder names: "temp/a.txt" passes,
        // "other/temp/a.txt" does not.
        if (first)
            for (const char* folder : kGameFolders)
                inGameFolder = inGameFolder || name == folder;
        first = false;
        ++parts;
    }
    // Two parts are required because a bare "temp" names the folder itself, not a file in it.
    return inGameFolder && parts >= 2;
}

}  // namespace

std::string CarriedSaves::encode(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around to a huge number for inputs
    // shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes become one 24-bit number, cut into four 6-bit indexes: "Man" gives "TWFu".
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended over their
        // neighbours.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kAlphabet[(v >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One or two bytes are left over; the missing low bits are zero and '=' fills the group: "M"
    // gives "TQ==", "Ma" gives "TWE=".
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool CarriedSaves::decode(const std::string& text, std::string& bytes) {
    bytes.clear();
    // Empty text passes and decodes to no bytes, which is how an empty saved file is carried.
    if (text.size() % 4 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the last group; anywhere else '='
            // reaches valueOf and fails.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                values[k] = 0;
                ++padding;
                continue;
            }
            // Once padding has begun no other character may follow, so "TQ=A" is refused. On
            // failure bytes may already hold the groups decoded so far.
            if (padding > 0 || (values[k] = valueOf(c)) < 0)
                return false;
        }
        const unsigned v = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
        bytes += static_cast<char>((v >> 16) & 0xff);
        // Each '=' stands for one byte less: "TWE=" yields two bytes and "TQ==" one.
        if (padding < 2)
            bytes += static_cast<char>((v >> 8) & 0xff);
        if (padding < 1)
            bytes += static_cast<char>(v & 0xff);
    }
    return true;
}

std::string CarriedSaves::lines(const std::vector<File>& files) {
    std::string out;
    for (const File& file : files)
        out += kPrefix + file.relative + " " + encode(file.content) + "\n";
    return out;
}

std::vector<CarriedSaves::File> CarriedSaves::read(const std::string& scriptPath,
                                                   std::vector<std::string>& problems) {
    std::ifstream in(scriptPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), scriptPath, problems);
}

std::vector<CarriedSaves::File> CarriedSaves::parse(const std::string& text,
                                                    const std::string& name,
                                                    std::vector<std::string>& problems) {
    std::vector<File> files;
    std::istringstream in(text);
    std::string line;
    // Skipped lines are counted too, so the number in a problem is the line's place in the script.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.rfind(kPrefix, 0) != 0)
            continue;
        // A '\r' left at the end would become part of the base64 text and make decode refuse the
        // line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string rest = line.substr(std::string(kPrefix).size());
        const std::size_t space = rest.find(' ');
        File file;
        file.relative = rest.substr(0, space);
        const std::string encoded = space == std::string::npos ? "" : rest.substr(space + 1);
        if (space == std::string::npos || !isGameFilePath(file.relative) ||
            !decode(encoded, file.content)) {
            problems.push_back(name + ":" + std::to_string(number) +
                               ": not a saved game file (\"#@save infor/|temp/NAME BASE64\")");
            continue;
        }
        files.push_back(std::move(file));
    }
    return files;
}

bool CarriedSaves::holdsGameFiles(const std::string& dataDir) {
    std::error_code ec;
    for (const char* folder : kGameFolders) {
        // A folder that does not exist sets ec, which ends this loop at once, and the search goes
        // on with the next folder.
        for (fs::recursive_directory_iterator it(fs::path(dataDir) / folder, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec))
                return true;
        }
    }
    return false;
}

bool CarriedSaves::write(const std::string& dataDir, const std::vector<File>& files,
                         std::string& error) {
    // Stops at the first file that fails; those written before it stay in the data folder, and
    // existing files of the same name are replaced.
    for (const File& file : files) {
        const fs::path path = fs::path(dataDir) / file.relative;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file.content;
        if (ec || !out) {
            error = "cannot write the recording's saved file " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace host
