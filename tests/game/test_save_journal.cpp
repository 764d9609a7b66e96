/*
 * Runs byte strings in memory through the save journal's writers and readers, with no file
 * touched. Intact journals of both layouts, plain entries and changes, must read back equal, and
 * damaged ones must be refused. For plain entries, a table of damages feeds one parameterised test
 * that also compares the reader's reason word for word. The helpers that patch journals rely on
 * fixed offsets (count at 8, first entry at 12, a 9-byte trailer), so a change of layout must be
 * carried into them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SaveJournal.h"

namespace {

// The explicit length 15 keeps the zero byte and what follows it; without it the string would end
// after "bytes". An empty file is an entry too.
const SaveJournal::Entries kEntries = {{"gettedProps.txt", "{ \"props\" : [] }"},
                                       {"window_start.txt", std::string("bytes\0with zero", 15)},
                                       {"empty.txt", ""},
                                       {"recover.txt", "{}"}};

TEST(SaveJournalTest, EntriesReadBackAsWritten) {
    const std::string journal = SaveJournal::encode(kEntries);
    std::string why = "unset";
    const auto decoded = SaveJournal::decode(journal, &why);
    ASSERT_TRUE(decoded) << why;
    EXPECT_EQ(*decoded, kEntries);
    // A journal of no entries is still a journal, so the result must hold an empty list, not be
    // missing.
    const auto none = SaveJournal::decode(SaveJournal::encode({}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(SaveJournalTest, TheChecksumIsTheZipOne) {
    EXPECT_EQ(SaveJournal::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(SaveJournal::crc32(""), 0u);
    EXPECT_EQ(SaveJournal::crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    // Eight bytes at a time or one: the same checksum, continued across any split.
    const std::string text(1000, 'x');
    // Splits 7, 8 and 9 lie around the eight-byte step, so either part may leave a remainder for
    // the bytewise path.
    const unsigned int whole = SaveJournal::crc32(text);
    for (std::size_t split : {1u, 7u, 8u, 9u, 501u})
        EXPECT_EQ(SaveJournal::crc32(text.substr(split), SaveJournal::crc32(text.substr(0, split))),
                  whole)
            << split;
}

// One way to spoil a good journal, with the exact reason the reader must give for it.
struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> apply;
    const char* why;
};

// GoogleTest finds this through the namespace of Damage, so the two must stay together.
void PrintTo(const Damage& damage, std::ostream* os) {
    *os << damage.name;
}

// Writes a 32-bit little-endian number at `offset`.
std::string withNumber(std::string bytes, std::size_t offset, unsigned int value) {
    // Lowest byte first: 3 at offset 8 becomes 03 00 00 00. The caller must leave four bytes from
    // `offset` on.
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A journal of one entry named `name` (which the writer would refuse), checksums intact.
std::string journalNamed(const std::string& name) {
    std::string built = SaveJournal::encode({{std::string(name.size(), 'n'), "data"}});
    built.replace(16, name.size(), name);
    const std::size_t entryEnd = 16 + name.size() + 4 + 4;  // after the name and the data
    // The entry's checksum goes in first, because the journal's checksum covers it. For "../x" the
    // entry spans bytes 12 to 27, its checksum sits at 28, the trailer starts at 32 and the last
    // checksum is at 37.
    built = withNumber(built, entryEnd, SaveJournal::crc32(built.substr(12, entryEnd - 12)));
    const std::size_t trailer = entryEnd + 4;
    return withNumber(built, trailer + 5, SaveJournal::crc32(built.substr(0, trailer)));
}

class DamagedJournalTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedJournalTest, IsNoJournal) {
    const std::string journal = SaveJournal::encode(kEntries);
    std::string why;
    EXPECT_FALSE(SaveJournal::decode(GetParam().apply(journal), &why));
    EXPECT_EQ(why, GetParam().why);
}

// Cutting at 30 leaves 14 of the first name's 15 bytes. With the count lowered from 4 to 3, the
// reader meets the fourth entry where the trailer should be. The huge length would wrap to a small
// number if 16 or more were added in 32 bits. Case names become parts of test names, so they must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedJournalTest,
    ::testing::Values(
        Damage{"empty", [](const std::string&) { return std::string(); }, "not a save journal"},
        Damage{"other_text", [](const std::string&) { return std::string("{ \"a\" : 1 }"); },
               "not a save journal"},
        Damage{"head_only", [](const std::string& j) { return j.substr(0, 10); },
               "cut short in its head"},
        Damage{"cut_in_an_entry", [](const std::string& j) { return j.substr(0, 30); },
               "an entry is cut short"},
        Damage{"cut_before_the_trailer",
               [](const std::string& j) { return j.substr(0, j.size() - 9); },
               "cut short before its end"},
        Damage{"last_byte_missing", [](const std::string& j) { return j.substr(0, j.size() - 1); },
               "cut short before its end"},
        Damage{"bit_flipped_in_data",
               [](const std::string& j) {
                   // Byte 24 is the ninth of the first name, which starts at 16: 'o' turns into
                   // 'n'. The name stays plain, so only the entry's checksum can tell.
                   std::string d = j;
                   d[24] ^= 0x01;
                   return d;
               },
               "an entry's checksum does not match"},
        Damage{"trailer_checksum_changed",
               [](const std::string& j) {
                   // The last byte belongs to the stored checksum itself, so every entry still
                   // passes its own check.
                   std::string d = j;
                   d.back() ^= 0x40;
                   return d;
               },
               "the journal's checksum does not match"},
        Damage{"entry_dropped_from_the_count",
               [](const std::string& j) { return withNumber(j, 8, 3); },
               "cut short before its end"},
        Damage{"huge_length", [](const std::string& j) { return withNumber(j, 12, 0xFFFFFFF0u); },
               "an entry is cut short"},
        Damage{"bytes_after_the_end", [](const std::string& j) { return j + "x"; },
               "bytes follow its end"},
        Damage{"name_with_a_slash", [](const std::string&) { return journalNamed("../x"); },
               "an entry's name is not a plain file name"},
        Damage{"hidden_name", [](const std::string&) { return journalNamed(".commit"); },
               "an entry's name is not a plain file name"},
        Damage{"name_twice",
               [](const std::string&) {
                   // The writer lets a repeated name through, so no patching is needed here; the
                   // reader has to refuse it.
                   return SaveJournal::encode({{"a.txt", "1"}, {"a.txt", "2"}});
               },
               "a name appears twice"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using SaveJournal::Version;

// Between them the changes cover a file with several earlier versions, one that stays the same and
// one that goes away, with both values of the flag.
const SaveJournal::Changes kChanges = {
    {"window_start.txt",
     {Version::absent(), Version::of("old", false), Version::of("pending", true)},
     Version::of("new bytes", true)},
    {"pop_Clock.txt", {Version::of("same", false)}, Version::of("same", false)},
    {"gettedProps.txt", {Version::of("gone", false)}, Version::absent()}};

TEST(SaveJournalChangesTest, ReadBackAsWritten) {
    std::string why;
    const auto decoded = SaveJournal::decodeChanges(SaveJournal::encodeChanges(kChanges), &why);
    ASSERT_TRUE(decoded) << why;
    EXPECT_EQ(*decoded, kChanges);
    // The layouts do not read as each other.
    EXPECT_FALSE(SaveJournal::decode(SaveJournal::encodeChanges(kChanges)));
    EXPECT_FALSE(SaveJournal::decodeChanges(SaveJournal::encode(kEntries)));
}

TEST(SaveJournalChangesTest, AVersionMatchesOnlyItsOwnContent) {
    // The other text has the same length, so comparing sizes would not be enough. A missing file
    // and an empty one are different states: absent matches only the first.
    const Version kept = Version::of("content", false);
    EXPECT_TRUE(kept.matches(std::string("content")));
    EXPECT_FALSE(kept.matches(std::string("contenT")));
    EXPECT_FALSE(kept.matches(std::nullopt));
    EXPECT_TRUE(Version::absent().matches(std::nullopt));
    EXPECT_FALSE(Version::absent().matches(std::string()));
}

TEST(SaveJournalChangesTest, EveryDamageReadsAsNoJournal) {
    const std::string journal = SaveJournal::encodeChanges(kChanges);
    // Every byte flipped and every cut (a sampled step keeps the test short) is refused.
    for (std::size_t at = 0; at < journal.size(); at += 3) {
        std::string flipped = journal;
        // A single flipped bit always changes a CRC-32. The cut at 0 also tries the empty string,
        // while the whole journal is never among the cuts.
        flipped[at] ^= 0x10;
        EXPECT_FALSE(SaveJournal::decodeChanges(flipped)) << "flip at " << at;
        EXPECT_FALSE(SaveJournal::decodeChanges(journal.substr(0, at))) << "cut at " << at;
    }
}

}  // namespace
