/*
 * Checks that window settings are accepted only as a whole, sensible JSON object, and that they
 * survive a trip through a folder on disk. The parameterised cases feed text straight to fromJson
 * and look only at whether a value comes back, while the last test goes through save and load in a
 * scratch folder.
 */
#include <gtest/gtest.h>

#include "common/scratch_path.h"

#include <filesystem>
#include <fstream>

#include "host/core/WindowSettings.h"

namespace {

namespace fs = std::filesystem;
using host::WindowSettings;

struct ReadCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest demands.
    const char* name;
    const char* text;
    bool readable;
};

// A file the host did not write whole (cut short, edited by hand) is no reason to open the
// window at a size of 0 or 100000: it is read as no settings at all.
class WindowSettingsReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(WindowSettingsReadTest, OnlyAWholeFileOfSensibleValuesIsRead) {
    EXPECT_EQ(WindowSettings::fromJson(GetParam().text).has_value(), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowSettingsReadTest,
    ::testing::Values(
        ReadCase{"Whole", R"({"width": 800, "height": 600, "fullscreen": true})", true},
        ReadCase{"CutShort", R"({"width": 800, "height": 6)", false},
        ReadCase{"ZeroWidth", R"({"width": 0, "height": 600, "fullscreen": false})", false},
        ReadCase{"HugeHeight", R"({"width": 800, "height": 100000, "fullscreen": false})", false},
        ReadCase{"SideAsText", R"({"width": "800", "height": 600, "fullscreen": false})", false},
        ReadCase{"NoFullscreen", R"({"width": 800, "height": 600})", false},
        ReadCase{"NotAnObject", "[800, 600]", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowSettingsTest, WhatIsSavedIsReadBackAndAMissingFileIsNone) {
    const fs::path dir = testing_env::freshScratchPath("window_settings");
    fs::create_directories(dir);
    // Must come before the save: the folder exists but nothing has been saved in it yet, so load
    // has to answer with no settings.
    EXPECT_FALSE(WindowSettings::load(dir.string()));
    WindowSettings settings;
    settings.size = engine::Size(640.f, 480.f);
    settings.fullscreen = true;
    std::string error;
    ASSERT_TRUE(settings.save(dir.string(), error)) << error;
    const auto read = WindowSettings::load(dir.string());
    // Ends the test if nothing was read, since the checks below dereference the optional.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size.width, 640.f);
    EXPECT_EQ(read->size.height, 480.f);
    EXPECT_TRUE(read->fullscreen);
    EXPECT_FALSE(fs::exists(dir / "window.json.part"));
    fs::remove_all(dir);
}

}  // namespace
