/*
 * Checks how parseManifest turns manifest text into picture and sound entries, and how it refuses
 * bad text. The accepted cases read the fields back from outcome.manifest, which must hold a value
 * before it is dereferenced. The refused cases are rows of one table: a single parameterised test
 * feeds a row's JSON to the parser under the name m.json and compares outcome.error with the start
 * and the fragment that the row expects. The text is passed in directly, so no manifest file has
 * to exist. The check on output paths is tested on its own first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "asset_manifest.h"

using assetgen::parseManifest;
using assetgen::PixelBox;

// A path has to name a file below the output directory. "normal/../../box.png" goes down one
// folder and up two, so it ends one above the start. "normal/.." stays inside but names the
// directory itself, as "." does, and "normal/" leaves the file name empty. On Windows a backslash
// separates folders, so the last row holds a ".." step there; the test expects it to be refused on
// other platforms too.
TEST(AssetgenOutputPath, OnlyPathsInsideTheOutputDirectoryAreSafe) {
    const struct {
        const char* path;
        bool safe;
    } cases[] = {
        {"box.png", true},
        {"normal/PKG1_prop_key_get.png", true},
        {"./box.png", true},
        {"a/./b.png", true},
        {"../box.png", false},
        {"normal/../../box.png", false},
        {"normal/..", false},
        {"..", false},
        {"/tmp/box.png", false},
        {"", false},
        {".", false},
        {"normal/", false},
        {"normal\\..\\box.png", false},
    };
    for (const auto& c : cases) {
        // EXPECT lets the loop go on after a mismatch, and the quoted path tells which row failed,
        // even for the empty one.
        EXPECT_EQ(assetgen::isSafeRelativePath(c.path), c.safe) << "path \"" << c.path << "\"";
    }
}

// The first entry of each list sets the optional fields and the second leaves them out. The second
// picture also sits on both size limits, 1 and 4096, and the second sound gives its seconds as the
// integer 1, which has to be read as 1.0.
TEST(AssetgenManifest, ReadsEveryFieldAndAppliesDefaults) {
    const auto outcome = parseManifest(R"({
      "pictures": [
        {"file": "a.png", "width": 96, "height": 48, "sign": [4, 8, 40, 20]},
        {"file": "b.png", "width": 1, "height": 4096}
      ],
      "sounds": [
        {"file": "s/a.wav", "seconds": 0.3, "kind": "chirp", "tone": 880, "tone2": 440,
         "volume": 0.25},
        {"file": "s/b.wav", "seconds": 1}
      ]})",
                                       "m.json");
    // Stops on a refusal and prints the parser's message, because dereferencing an empty optional
    // on the next line would be undefined.
    ASSERT_TRUE(outcome.manifest) << outcome.error;
    const auto& m = *outcome.manifest;
    // Fatal checks, since the indexes 0 and 1 used below would run past the end of a shorter
    // vector.
    ASSERT_EQ(m.pictures.size(), 2u);
    ASSERT_EQ(m.sounds.size(), 2u);

    const auto& full = m.pictures[0];
    EXPECT_EQ(full.file, "a.png");
    EXPECT_EQ(full.width, 96);
    EXPECT_EQ(full.height, 48);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments. An
    // empty sign would compare unequal here, not be read.
    EXPECT_EQ(full.sign, (PixelBox{4, 8, 40, 20}));
    // An omitted sign has to stay empty and not become a box of zeros.
    EXPECT_FALSE(m.pictures[1].sign);

    EXPECT_EQ(m.sounds[0].kind, assetgen::SoundKind::Chirp);
    EXPECT_DOUBLE_EQ(m.sounds[0].tone, 880.0);
    EXPECT_DOUBLE_EQ(m.sounds[0].tone2, 440.0);
    EXPECT_DOUBLE_EQ(m.sounds[0].volume, 0.25);

    const auto& defaults = m.sounds[1];
    EXPECT_EQ(defaults.kind, assetgen::SoundKind::Tone);
    EXPECT_DOUBLE_EQ(defaults.seconds, 1.0);
    EXPECT_DOUBLE_EQ(defaults.volume, 0.5);
    // The second frequency falls back to the first one, so the two are compared with each other
    // and the default number itself is not pinned.
    EXPECT_DOUBLE_EQ(defaults.tone2, defaults.tone);
}

// A list that is absent and a list that is empty must give the same result: a manifest with empty
// vectors, not an error.
TEST(AssetgenManifest, EmptyListsAndMissingListsAreValid) {
    for (const char* text : {"{}", R"({"pictures": [], "sounds": []})"}) {
        const auto outcome = parseManifest(text, "m.json");
        ASSERT_TRUE(outcome.manifest) << text << ": " << outcome.error;
        EXPECT_TRUE(outcome.manifest->pictures.empty());
        EXPECT_TRUE(outcome.manifest->sounds.empty());
    }
}

// One row of the refusal table. The members are plain pointers, so the text behind them has to
// outlive the test run; literals do, and so does the namespace-scope string behind the deep
// nesting row. The name ends up in the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct BadManifestCase {
    const char* name;
    const char* json;
    const char* expectedPrefix;  // which entry is blamed
    // Looked for anywhere in the message, so the wording around it can change without breaking the
    // row.
    const char* expectedProblem;
};

// Keeps test listings readable: the case is named instead of dumped as bytes.
void PrintTo(const BadManifestCase& c, std::ostream* out) {
    *out << c.name;
}

class AssetgenBadManifest : public ::testing::TestWithParam<BadManifestCase> {};

TEST_P(AssetgenBadManifest, IsRefusedNamingTheEntryAndTheProblem) {
    const auto& c = GetParam();
    const auto outcome = parseManifest(c.json, "m.json");
    ASSERT_FALSE(outcome.manifest);
    // With a start position of 0, rfind can match only at index 0, which makes this a starts-with
    // test: the prefix has to open the message.
    EXPECT_EQ(outcome.error.rfind(c.expectedPrefix, 0), 0u) << outcome.error;
    EXPECT_NE(outcome.error.find(c.expectedProblem), std::string::npos) << outcome.error;
}

// A macro and not a constant, because the table pastes it between other raw literals, and adjacent
// literals join at compile time into the one const char* a row needs.
#define GOOD_PICTURE R"({"file": "ok.png", "width": 10, "height": 10})"

// Deeper than jsoncpp's own readers go without throwing.
const std::string kDeepManifest =
    R"({"pictures": )" + std::string(1500, '[') + std::string(1500, ']') + "}";

// Entries count from 1 in each list separately, with the file name, or ? without one, in
// parentheses. MissingWidth puts a good picture first, so entry 2 (b.png) is blamed. In
// SameFileTwice the sound is entry 1 of its own list and the message points back to the picture.
// SignOutsideThePicture starts at x 2 and is 4 wide, so it ends at 6 in a picture 5 wide.
// SoundToneAboveNyquist asks for 20000 Hz, above 11025, half the 22050 Hz sample rate. The last
// four rows concern the whole document, so their prefix names only the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetgenBadManifest,
    ::testing::Values(
        BadManifestCase{"MissingFile", R"({"pictures": [{"width": 10, "height": 10}]})",
                        "m.json: entry 1 (?): ", "missing \"file\""},
        BadManifestCase{"MissingWidth",
                        R"({"pictures": [)" GOOD_PICTURE R"(, {"file": "b.png", "height": 10}]})",
                        "m.json: entry 2 (b.png): ", "missing \"width\""},
        BadManifestCase{"MissingHeight", R"({"pictures": [{"file": "b.png", "width": 10}]})",
                        "m.json: entry 1 (b.png): ", "missing \"height\""},
        BadManifestCase{"ZeroWidth",
                        R"({"pictures": [{"file": "b.png", "width": 0, "height": 10}]})",
                        "m.json: entry 1 (b.png): ", "\"width\" must be between 1 and 4096"},
        BadManifestCase{"NegativeHeight",
                        R"({"pictures": [{"file": "b.png", "width": 5, "height": -3}]})",
                        "m.json: entry 1 (b.png): ", "\"height\" must be between 1 and 4096"},
        BadManifestCase{"TooWide",
                        R"({"pictures": [{"file": "b.png", "width": 4097, "height": 10}]})",
                        "m.json: entry 1 (b.png): ", "not 4097"},
        BadManifestCase{"FractionalWidth",
                        R"({"pictures": [{"file": "b.png", "width": 9.5, "height": 10}]})",
                        "m.json: entry 1 (b.png): ", "\"width\" must be a whole number"},
        BadManifestCase{"WidthAsText",
                        R"({"pictures": [{"file": "b.png", "width": "10", "height": 10}]})",
                        "m.json: entry 1 (b.png): ", "\"width\" must be a whole number"},
        BadManifestCase{"SignNotFourNumbers",
                        R"({"pictures": [{"file": "b.png", "width": 5, "height": 5,
                            "sign": [0, 0, 2]}]})",
                        "m.json: entry 1 (b.png): ", "\"sign\" must be [x, y, width, height]"},
        BadManifestCase{"SignOutsideThePicture",
                        R"({"pictures": [{"file": "b.png", "width": 5, "height": 5,
                            "sign": [2, 2, 4, 1]}]})",
                        "m.json: entry 1 (b.png): ", "box inside the picture"},
        BadManifestCase{"SignEmpty",
                        R"({"pictures": [{"file": "b.png", "width": 5, "height": 5,
                            "sign": [2, 2, 0, 1]}]})",
                        "m.json: entry 1 (b.png): ", "non-empty box"},
        BadManifestCase{"SignFractional",
                        R"({"pictures": [{"file": "b.png", "width": 5, "height": 5,
                            "sign": [2, 2, 1.5, 1]}]})",
                        "m.json: entry 1 (b.png): ", "whole numbers"},
        BadManifestCase{"EscapingPicture",
                        R"({"pictures": [{"file": "../b.png", "width": 5, "height": 5}]})",
                        "m.json: entry 1 (../b.png): ", "inside the output directory"},
        BadManifestCase{"AbsolutePicture",
                        R"({"pictures": [{"file": "/tmp/b.png", "width": 5, "height": 5}]})",
                        "m.json: entry 1 (/tmp/b.png): ", "inside the output directory"},
        BadManifestCase{"EntryNotObject", R"({"pictures": [)" GOOD_PICTURE R"(, 42]})",
                        "m.json: entry 2 (?): ", "must be an object"},
        BadManifestCase{"SameFileTwice", R"({"pictures": [)" GOOD_PICTURE R"(],
                            "sounds": [{"file": "ok.png", "seconds": 1}]})",
                        "m.json: entry 1 (ok.png): ", "same file as pictures entry 1"},
        BadManifestCase{"SoundMissingSeconds", R"({"sounds": [{"file": "s.wav"}]})",
                        "m.json: entry 1 (s.wav): ", "missing \"seconds\""},
        BadManifestCase{"SoundZeroSeconds", R"({"sounds": [{"file": "s.wav", "seconds": 0}]})",
                        "m.json: entry 1 (s.wav): ", "\"seconds\" must be greater than 0"},
        BadManifestCase{"SoundUnknownKind",
                        R"({"sounds": [{"file": "s.wav", "seconds": 1, "kind": "drum"}]})",
                        "m.json: entry 1 (s.wav): ", "unknown kind \"drum\""},
        BadManifestCase{"SoundLoudVolume",
                        R"({"sounds": [{"file": "s.wav", "seconds": 1, "volume": 2}]})",
                        "m.json: entry 1 (s.wav): ", "\"volume\" must be between 0 and 1"},
        BadManifestCase{"SoundToneAboveNyquist",
                        R"({"sounds": [{"file": "s.wav", "seconds": 1, "tone": 20000}]})",
                        "m.json: entry 1 (s.wav): ", "\"tone\" must be between"},
        BadManifestCase{"SoundEscaping",
                        R"({"sounds": [{"file": "sounds/../../s.wav", "seconds": 1}]})",
                        "m.json: entry 1 (sounds/../../s.wav): ", "inside the output directory"},
        BadManifestCase{"NotJson", R"({"pictures": [)", "m.json: ", "not valid JSON"},
        BadManifestCase{"NestedDeeperThanJsoncppAllows", kDeepManifest.c_str(),
                        "m.json: ", "not valid JSON"},
        BadManifestCase{"NotAnObject", R"([1, 2])", "m.json: ", "must be a JSON object"},
        BadManifestCase{"PicturesNotArray", R"({"pictures": {}})",
                        "m.json: ", "\"pictures\" must be an array"}),
    [](const ::testing::TestParamInfo<BadManifestCase>& info) { return info.param.name; });
