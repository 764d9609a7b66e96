/*
 * Turns a save set into one checksummed byte string and back, in two layouts, without touching the
 * disk itself. The encoders append to a string and checksum each entry from its start offset, then
 * everything before the trailer. The decoders walk the input with a Cursor in the same field order
 * and give up at the first thing that does not fit, so a caller gets a complete result or none.
 * Version::matches and isMixOf then let the caller judge a file found on disk against what a
 * journal says.
 */
#include "SaveJournal.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace SaveJournal {

namespace {

constexpr std::string_view kMagic = "EVSAVEJ1";
// SaveSetStore.cpp compares a journal's first 8 bytes with this same text and takes the generation
// from the next 4, so a change to this value or to the order of the head must be made there too.
constexpr std::string_view kChangesMagic = "EVSAVEJ2";
constexpr std::uint32_t kPresent = 1;
// Valid only together with kPresent: a version's flags are 0 (absent), 1 (size and checksum) or 3
// (bytes as well).
constexpr std::uint32_t kCarried = 2;
constexpr std::string_view kTrailer = "EVEND";

// Eight tables, so that eight bytes are folded in at a time ("slicing by eight"): the same
// checksum as one byte at a time, several times faster on whole save sets.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

const CrcTables& crcTables() {
    static const CrcTables tables = [] {
        CrcTables built{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            built[0][n] = c;
        }
        // Entry n of table t is the effect of byte n followed by t zero bytes. Table 0 must be
        // complete before this loop, because each step looks up an arbitrary low byte in it.
        for (std::uint32_t n = 0; n < 256; ++n) {
            for (std::size_t t = 1; t < 8; ++t)
                built[t][n] = (built[t - 1][n] >> 8) ^ built[0][built[t - 1][n] & 0xFFu];
        }
        return built;
    }();
    return tables;
}

// Lowest byte first whatever the machine's own order: 258 is written as 02 01 00 00.
void appendNumber(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

// Reads the input front to back; every read fails (and stays failed) past the end.
class Cursor {
  public:
    explicit Cursor(std::string_view bytes) : all_(bytes), rest_(bytes) {}

    bool number(std::uint32_t& value) {
        std::string_view raw;
        if (!take(4, raw))
            return false;
        value = 0;
        // Goes from the highest byte down to undo appendNumber. The cast to unsigned char keeps
        // bytes above 0x7F from being sign-extended into the higher bits.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(raw[static_cast<std::size_t>(i)]);
        return true;
    }
    // Compares the size with what is left before anything is copied, so a damaged length is
    // refused without an allocation. A failed take consumes nothing, and `out` is a view into the
    // input, not a copy.
    bool take(std::size_t size, std::string_view& out) {
        if (rest_.size() < size)
            return false;
        out = rest_.substr(0, size);
        rest_.remove_prefix(size);
        return true;
    }
    std::size_t offset() const { return all_.size() - rest_.size(); }
    std::string_view consumedSince(std::size_t start) const {
        return all_.substr(start, offset() - start);
    }
    bool atEnd() const { return rest_.empty(); }

  private:
    std::string_view all_;
    std::string_view rest_;
};

template <class T = Entries>
std::optional<T> fail(std::string* why, const char* reason) {
    if (why)
        *why = reason;
    return std::nullopt;
}

// An absent version is written as three zeros whatever its other fields hold, since readVersion
// refuses an absent one with a size or checksum. The carried bytes get no length of their own:
// `size` must equal their count, as Version::of makes it.
void appendVersion(std::string& out, const Version& version) {
    const std::uint32_t flags =
        (version.present ? kPresent : 0) | (version.present && version.bytes ? kCarried : 0);
    appendNumber(out, flags);
    appendNumber(out, version.present ? version.size : 0);
    appendNumber(out, version.present ? version.crc : 0);
    if (flags & kCarried)
        out += *version.bytes;
}

// Reads one version; false when it is cut short or does not hold together.
bool readVersion(Cursor& cursor, Version& version) {
    std::uint32_t flags = 0;
    if (!cursor.number(flags) || !cursor.number(version.size) || !cursor.number(version.crc))
        return false;
    if (flags > (kPresent | kCarried) || flags == kCarried)
        return false;
    version.present = (flags & kPresent) != 0;
    if (!version.present)
        return version.size == 0 && version.crc == 0;
    // Without bytes there is nothing to check the size and checksum against here; they are
    // compared later, with the file's content, in Version::matches.
    if (!(flags & kCarried))
        return true;
    std::string_view bytes;
    if (!cursor.take(version.size, bytes) || crc32(bytes) != version.crc)
        return false;
    version.bytes = std::string(bytes);
    return true;
}

// Checks the trailer after the last entry.
template <class T>
std::optional<T> finish(Cursor& cursor, std::string_view bytes, T value, std::string* why) {
    // Computed before the trailer is taken, while the offset still stands at the end of the last
    // entry; afterwards the range would include the trailer.
    const unsigned int whole = crc32(bytes.substr(0, cursor.offset()));
    std::string_view trailer;
    std::uint32_t crc = 0;
    if (!cursor.take(kTrailer.size(), trailer) || trailer != kTrailer || !cursor.number(crc))
        return fail<T>(why, "cut short before its end");
    if (crc != whole)
        return fail<T>(why, "the journal's checksum does not match");
    if (!cursor.atEnd())
        return fail<T>(why, "bytes follow its end");
    return value;
}

}  // namespace

unsigned int crc32(std::string_view bytes, unsigned int crc) {
    const CrcTables& t = crcTables();
    // The inversion here and at the end cancel out between calls, so crc32(b, crc32(a)) equals the
    // checksum of a followed by b, and empty input returns `crc` unchanged.
    std::uint32_t c = crc ^ 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        // The bytes are put together one by one, so the result depends on neither the machine's
        // byte order nor alignment. The first byte has seven more after it in the block and so
        // uses table 7; the last uses table 0.
        const std::uint32_t low = c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                       std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
        c = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^
            t[4][low >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; left > 0; --left, ++p)
        c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The ban on a leading dot also refuses "." and ".." and keeps entries apart from the store's own
// ".journal" files in the same folder. A zero byte is refused because a C path would end there.
bool isPlainName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameLength && name[0] != '.' &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// One entry "a" holding "xy" gives 36 bytes: 12 of head, 15 of entry (4+1+4+2+4) and 9 of trailer.
// Names are not checked here, so a bad or repeated one yields a journal that decode refuses.
std::string encode(const Entries& entries) {
    std::string out(kMagic);
    appendNumber(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [name, bytes] : entries) {
        const std::size_t start = out.size();
        appendNumber(out, static_cast<std::uint32_t>(name.size()));
        out += name;
        appendNumber(out, static_cast<std::uint32_t>(bytes.size()));
        out += bytes;
        appendNumber(out, crc32(std::string_view(out).substr(start)));
    }
    const std::uint32_t whole = crc32(out);
    out += kTrailer;
    appendNumber(out, whole);
    return out;
}

std::optional<Entries> decode(std::string_view bytes, std::string* why) {
    Cursor cursor(bytes);
    std::string_view magic;
    if (!cursor.take(kMagic.size(), magic) || magic != kMagic)
        return fail(why, "not a save journal");
    std::uint32_t count = 0;
    if (!cursor.number(count))
        return fail(why, "cut short in its head");
    Entries entries;
    // The count comes from the input, so no space is reserved for it; each entry uses up at least
    // 12 bytes, and a count that is too high soon runs out of input.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t start = cursor.offset();
        std::uint32_t nameLength = 0, dataLength = 0, crc = 0;
        std::string_view name, data;
        if (!cursor.number(nameLength) || nameLength > kMaxNameLength ||
            !cursor.take(nameLength, name) || !cursor.number(dataLength) ||
            !cursor.take(dataLength, data))
            return fail(why, "an entry is cut short");
        // Must come before the stored checksum is read, as that read moves the offset past the
        // bytes it covers.
        const unsigned int computed = crc32(cursor.consumedSince(start));
        if (!cursor.number(crc) || crc != computed)
            return fail(why, "an entry's checksum does not match");
        if (!isPlainName(name))
            return fail(why, "an entry's name is not a plain file name");
        for (const auto& entry : entries) {
            if (entry.first == name)
                return fail(why, "a name appears twice");
        }
        entries.emplace_back(std::string(name), std::string(data));
    }
    return finish(cursor, bytes, std::move(entries), why);
}

Version Version::of(std::string_view content, bool carry, std::optional<std::uint32_t> crc) {
    Version version;
    version.present = true;
    version.size = static_cast<std::uint32_t>(content.size());
    version.crc = crc ? *crc : crc32(content);
    if (carry)
        version.bytes = std::string(content);
    return version;
}

// An empty file has size 0 and checksum 0, just like an absent one, so `present` alone tells them
// apart. Carried bytes are compared directly; otherwise size and checksum decide.
bool Version::matches(const std::optional<std::string>& content) const {
    if (!content || !present)
        return !content && !present;
    if (bytes)
        return *bytes == *content;
    return content->size() == size && crc32(*content) == crc;
}

bool isMixOf(std::string_view content, const std::vector<const std::string*>& versions) {
    std::size_t longest = 0;
    for (const std::string* version : versions)
        longest = std::max(longest, version->size());
    if (versions.empty() || content.size() > longest)
        return false;
    // Each offset is judged by itself: with versions "abcd" and "wxyz", "abyz" passes and "abQz"
    // does not. Empty content passes as long as there is a version to compare with.
    for (std::size_t i = 0; i < content.size(); ++i) {
        bool found = content[i] == '\0';
        for (const std::string* version : versions)
            found = found || (i < version->size() && (*version)[i] == content[i]);
        if (!found)
            return false;
    }
    return true;
}

// The number of before versions is not limited here, but decodeChanges refuses more than
// kMaxBeforeVersions, so the caller has to stay within it.
std::string encodeChanges(const Changes& changes, std::uint32_t generation) {
    std::string out(kChangesMagic);
    appendNumber(out, generation);
    appendNumber(out, static_cast<std::uint32_t>(changes.size()));
    for (const Change& change : changes) {
        const std::size_t start = out.size();
        appendNumber(out, static_cast<std::uint32_t>(change.name.size()));
        out += change.name;
        appendNumber(out, static_cast<std::uint32_t>(change.before.size()));
        for (const Version& version : change.before)
            appendVersion(out, version);
        appendVersion(out, change.after);
        appendNumber(out, crc32(std::string_view(out).substr(start)));
    }
    const std::uint32_t whole = crc32(out);
    out += kTrailer;
    appendNumber(out, whole);
    return out;
}

std::optional<Changes> decodeChanges(std::string_view bytes, std::string* why,
                                     std::uint32_t* generation) {
    Cursor cursor(bytes);
    std::string_view magic;
    if (!cursor.take(kChangesMagic.size(), magic) || magic != kChangesMagic)
        return fail<Changes>(why, "not a save journal");
    std::uint32_t count = 0, itsGeneration = 0;
    if (!cursor.number(itsGeneration) || !cursor.number(count))
        return fail<Changes>(why, "cut short in its head");
    // Set as soon as the head is read, so it may hold a value even when a later entry makes the
    // result empty; use it only together with returned changes.
    if (generation)
        *generation = itsGeneration;
    Changes changes;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t start = cursor.offset();
        std::uint32_t nameLength = 0, beforeCount = 0, crc = 0;
        std::string_view name;
        Change change;
        if (!cursor.number(nameLength) || nameLength > kMaxNameLength ||
            !cursor.take(nameLength, name) || !cursor.number(beforeCount) ||
            beforeCount > kMaxBeforeVersions)
            return fail<Changes>(why, "an entry is cut short");
        // The count was checked against kMaxBeforeVersions first, because the entry's checksum has
        // not been verified yet and a damaged count could ask for billions of versions.
        change.before.resize(beforeCount);
        for (Version& version : change.before) {
            if (!readVersion(cursor, version))
                return fail<Changes>(why, "an entry is cut short");
        }
        if (!readVersion(cursor, change.after))
            return fail<Changes>(why, "an entry is cut short");
        const unsigned int computed = crc32(cursor.consumedSince(start));
        if (!cursor.number(crc) || crc != computed)
            return fail<Changes>(why, "an entry's checksum does not match");
        if (!isPlainName(name))
            return fail<Changes>(why, "an entry's name is not a plain file name");
        for (const Change& earlier : changes) {
            if (earlier.name == name)
                return fail<Changes>(why, "a name appears twice");
        }
        change.name = std::string(name);
        changes.push_back(std::move(change));
    }
    return finish(cursor, bytes, std::move(changes), why);
}

}  // namespace SaveJournal
