#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The journal of a save: the whole set of save files (plain names under "temp/" with their
// bytes) in one file, so that one synced write commits a new save as a whole.
//
// Layout (all numbers little-endian, 32 bits unsigned):
//   "EVSAVEJ1"  entry count
//   per entry:  name length, name, data length, data, CRC-32 of the entry's bytes so far
//   trailer:    "EVEND", CRC-32 of every byte before the trailer
// A journal cut short, with a bit changed, or with bytes after its trailer reads as no journal.
namespace SaveJournal {

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// Longest name accepted (names are plain file names).
constexpr std::size_t kMaxNameLength = 255;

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
