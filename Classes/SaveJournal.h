#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The journal of a save: the whole set of save files (plain names under "temp/" with their
// bytes) in one file, so that one synced write commits a new save as a whole.
//
// Two layouts exist (all numbers little-endian, 32 bits unsigned). Earlier builds wrote the
// whole set with its bytes:
//   "EVSAVEJ1"  entry count
//   per entry:  name length, name, data length, data, CRC-32 of the entry's bytes so far
//   trailer:    "EVEND", CRC-32 of every byte before the trailer
// This build writes, for every file of the save set, the version of the file the commit
// replaces and the version it writes, with the bytes only where the start may need them:
//   "EVSAVEJ2"  generation (one more than the journal before), entry count
//   per entry:  name length, name, count of before versions, the before versions (what a power
//               cut during the commit may still show at the name), the after version,
//               CRC-32 of the entry so far
//   version:    flags (1: the file exists, 2: its bytes follow), size, CRC-32 of the bytes,
//               and, with flag 2, the bytes (size of them)
//   trailer:    as above
// A journal cut short, with a bit changed, or with bytes after its trailer reads as no journal.
namespace SaveJournal {

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// One version of a file: absent, or present with its size and checksum, and its bytes when
// the journal carries them.
struct Version {
    bool present = false;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    std::optional<std::string> bytes;

    static Version absent() { return {}; }
    // A present version; its bytes are kept when `carry`. `crc`, when given, is the content's
    // checksum already computed.
    static Version of(std::string_view content, bool carry,
                      std::optional<std::uint32_t> crc = std::nullopt);
    // Whether `content` (nothing: no file) is this version.
    bool matches(const std::optional<std::string>& content) const;
    bool sameFileAs(const Version& other) const {
        return present == other.present && size == other.size && crc == other.crc;
    }
    bool operator==(const Version& other) const {
        return sameFileAs(other) && bytes == other.bytes;
    }
};

struct Change {
    std::string name;
    std::vector<Version> before;
    Version after;
    bool operator==(const Change& other) const {
        return name == other.name && before == other.before && after == other.after;
    }
};
using Changes = std::vector<Change>;

// Whether `content` is what a power cut may leave of writes, in place, of the `versions` one
// over the other: at every offset the byte of one of them (or a zero of a block not yet
// written), and no longer than the longest.
bool isMixOf(std::string_view content, const std::vector<const std::string*>& versions);

std::string encodeChanges(const Changes& changes, std::uint32_t generation = 0);
// The changes of a whole, valid journal of this build's layout (as `decode`, which reads the
// layout of earlier builds), and its generation when asked.
std::optional<Changes> decodeChanges(std::string_view bytes, std::string* why = nullptr,
                                     std::uint32_t* generation = nullptr);

// Longest name accepted (names are plain file names).
constexpr std::size_t kMaxNameLength = 255;
// Most before versions an entry may list.
constexpr std::uint32_t kMaxBeforeVersions = 8;

std::string encode(const Entries& entries);

// The entries of a whole, valid journal; nothing (with the reason in `why`, when given) for
// anything else. Names must be plain (no "/", not starting with "."), unique and not empty.
// Never throws, and never allocates more than the input's size.
std::optional<Entries> decode(std::string_view bytes, std::string* why = nullptr);

// Whether `name` may be a name of the save set: plain, inside "temp/", not hidden.
bool isPlainName(std::string_view name);

// CRC-32 (the polynomial of zip and PNG) of `bytes`, continuing from `crc`.
unsigned int crc32(std::string_view bytes, unsigned int crc = 0);

}  // namespace SaveJournal
