/*
 * Checks how ResourcePathManager turns a picture's name and a locale into a path, and how its text
 * replacement treats text it has just inserted. The tests reach one manager through getManager()
 * and change its locale, prefix and retina switch, so each test sets the state it depends on
 * before it reads a path. Expected strings are written out in tables instead of being computed.
 * The device language has to be set before the manager is first asked for, since that is when its
 * starting locale is taken.
 */
#include <gtest/gtest.h>

#include "common/case_names.h"

#include <string>

#include "ResourcePathManager.h"
#include "common/game/game_test_env.h"
#include "engine/application.h"

namespace {

class ResourcePathManagerTest : public ::testing::Test {
  protected:
    // Being a member, the environment is built before the test body runs and so before the body
    // first asks for the manager.
    testing_env::GameTestEnv env;
    ResourcePathManager* manager() { return ResourcePathManager::getManager(); }
};

struct PathCase {
    const char* name;
    Locale locale;
    const char* expected;
};

TEST_F(ResourcePathManagerTest, GetPathInsertsTheResolutionDirectoryAndTheLocaleSuffix) {
    // The suffix goes between base and extension: "title.png" splits into "title" and ".png", and
    // Chinese gives "normal/" + "title" + "_zh" + ".png". Locale_None adds no suffix, and
    // Locale_Other shares the English one.
    const PathCase cases[] = {
        {"bg.png", Locale_None, "normal/bg.png"},
        {"title.png", Locale_Chinese, "normal/title_zh.png"},
        {"title.png", Locale_English, "normal/title_en.png"},
        {"title.png", Locale_Other, "normal/title_en.png"},
        // The extension starts at the last dot.
        {"a.b.png", Locale_None, "normal/a.b.png"},
        {"a.b.png", Locale_English, "normal/a.b_en.png"},
        // Without a dot the whole name is the base.
        {"noext", Locale_None, "normal/noext"},
        {"noext", Locale_Chinese, "normal/noext_zh"},
        {"", Locale_None, "normal/"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(manager()->getPath(c.name, c.locale), c.expected)
            << c.name << " locale " << c.locale;
    }
    // Leaving the locale out gives the same result as Locale_None, and underscores already in the
    // name mean nothing special.
    EXPECT_EQ(manager()->getPath("PKG1_prop_key_get.png"), "normal/PKG1_prop_key_get.png");
}

TEST_F(ResourcePathManagerTest, GetPathLocaleFollowsTheCurrentLocaleWhileGetPathIgnoresIt) {
    manager()->setLocale(Locale_Other);
    EXPECT_EQ(manager()->getPath_locale("menu.png"), "normal/menu_en.png");
    manager()->setLocale(Locale_Chinese);
    EXPECT_EQ(manager()->getPath_locale("menu.png"), "normal/menu_zh.png");
    // Chinese is still the current locale here, so a missing suffix shows that the one-argument
    // getPath does not consult it.
    EXPECT_EQ(manager()->getPath("menu.png"), "normal/menu.png");
    // The log gives the suffix, not the locale, so Locale_Other appears as "_en". Only presence is
    // checked, not the order of the two lines.
    EXPECT_TRUE(env.log().contains("ResourcePathManager::setLocale = [_zh]"));
    EXPECT_TRUE(env.log().contains("ResourcePathManager::setLocale = [_en]"));
}

TEST_F(ResourcePathManagerTest, ChangeLocaleStepsBetweenChineseAndEnglish) {
    // Each row is the locale before the step and the one after it. Only Chinese leads to English;
    // the other starting points lead to Chinese.
    const Locale expectedAfter[][2] = {
        {Locale_None, Locale_Chinese},
        {Locale_Chinese, Locale_English},
        {Locale_English, Locale_Chinese},
        {Locale_Other, Locale_Chinese},
    };
    for (const auto& step : expectedAfter) {
        // Setting the start anew keeps a row independent of where the previous row left the
        // manager.
        manager()->setLocale(step[0]);
        EXPECT_EQ(manager()->changeLocale(), step[1]) << "from " << step[0];
        // The returned locale must also be the stored one, or later localized paths would use the
        // old suffix.
        EXPECT_EQ(manager()->getLocale(), step[1]) << "from " << step[0];
    }
}

TEST_F(ResourcePathManagerTest, ShadowPathReplacesEveryPngExtension) {
    EXPECT_EQ(manager()->getShadowPath("x.png"), "x_shadow.png");
    // The replacement "_shadow.png" contains ".png" itself, so the text just inserted must not be
    // searched again. Each of the two original extensions is replaced once.
    EXPECT_EQ(manager()->getShadowPath("x.png.png"), "x_shadow.png_shadow.png");
    EXPECT_EQ(manager()->getShadowPath("x.jpg"), "x.jpg");
}

TEST_F(ResourcePathManagerTest, PrefixPathRaisesTheAssertionAndPrefixesDirectoryAndName) {
    manager()->setPrefixPath("pkg/");
    // Stops the test if there is no box, because the first entry is read next.
    ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text,
              "jni/../../Classes/ResourcePathManager function:setPrefixPath line:196");
    EXPECT_EQ(env.messageBoxes().entries()[0].title, "Assert error");

    // The call takes effect although it raised the assertion. "pkg/" is used twice: as a directory
    // in front of "normal/", and with its slash turned into an underscore in front of the name.
    EXPECT_EQ(manager()->getPath("a.png"), "pkg/normal/pkg_a.png");
    EXPECT_EQ(manager()->getPicNamePrefixPath(), "pkg_");
    EXPECT_EQ(manager()->getFilePrefixPath(), "pkg/normal/pkg_");
}

TEST_F(ResourcePathManagerTest, RetinaSwitchLeavesEveryPathAsItWas) {
    // Taken before the switch is touched, so both the on and the off state are compared with the
    // same path.
    const std::string before = manager()->getPath("title.png", Locale_Chinese);
    manager()->setEnableRetina(true);
    EXPECT_EQ(manager()->getPath("title.png", Locale_Chinese), before);
    EXPECT_EQ(manager()->getFilePrefixPath(), "normal/");
    manager()->setEnableRetina(false);
    EXPECT_EQ(manager()->getPath("title.png", Locale_Chinese), before);
}

// One input with the result expected from each replacement function; the two differ where a
// replacement forms a new match with the text before it.
struct ReplaceCase {
    const char* text;
    const char* oldText;
    const char* newText;
    const char* all;       // replace_all
    const char* distinct;  // replace_all_distinct
};

TEST(ResourcePathReplaceTest, ReplaceAllRestartsAtTheStartAndDistinctNeverRescansInsertedText) {
    // In the second row "aab" becomes "ab" after one replacement. replace_all starts over, finds
    // "ab" again and ends with "b", while replace_all_distinct goes on behind the inserted "b" and
    // keeps "ab". An empty search text changes nothing.
    const ReplaceCase cases[] = {
        {"pkg/sub/", "/", "_", "pkg_sub_", "pkg_sub_"},
        {"aab", "ab", "b", "b", "ab"},
        {"aa", "aa", "aaa", "aaa", "aaa"},
        // A replacement holding the searched text would never end when rescanned from the
        // start; it is replaced left to right instead.
        {"a/b", "/", "//", "a//b", "a//b"},
        {"abc", "", "x", "abc", "abc"},
        {"", "a", "b", "", ""},
        {"none", "x", "y", "none", "none"},
    };
    for (const ReplaceCase& c : cases) {
        // Both functions edit their argument, so each gets its own copy.
        std::string all = c.text;
        std::string distinct = c.text;
        EXPECT_EQ(ResourcePathManager::replace_all(all, c.oldText, c.newText), c.all) << c.text;
        EXPECT_EQ(all, c.all) << "changed in place: " << c.text;
        EXPECT_EQ(ResourcePathManager::replace_all_distinct(distinct, c.oldText, c.newText),
                  c.distinct)
            << c.text;
        EXPECT_EQ(distinct, c.distinct) << "changed in place: " << c.text;
    }
}

// Replacements that rebuild the searched text together with the text around them: rescanning
// from the start would grow the text (or cycle) without end, so they go left to right.
TEST(ResourcePathReplaceTest, ReplaceAllEndsWhenTheReplacementOverlapsTheSearchedText) {
    // None of the first three replacements contains its searched text, so testing for that alone
    // would not catch them. "aab" becomes "a" + "bbaa", where the leading "a" and the first "b"
    // form "ab" again. In the last row, rescanning shrinks "aaab" to "aab", "ab" and then "b".
    const ReplaceCase cases[] = {
        {"aab", "ab", "bbaa", "abbaa", "abbaa"},
        {"aaba", "aba", "baab", "abaab", "abaab"},
        {"babb", "bab", "abba", "abbab", "abbab"},
        // A shorter replacement always ends when rescanned, overlap or not.
        {"aaab", "ab", "b", "b", "aab"},
    };
    for (const ReplaceCase& c : cases) {
        std::string all = c.text;
        std::string distinct = c.text;
        EXPECT_EQ(ResourcePathManager::replace_all(all, c.oldText, c.newText), c.all) << c.text;
        EXPECT_EQ(ResourcePathManager::replace_all_distinct(distinct, c.oldText, c.newText),
                  c.distinct)
            << c.text;
    }
}

struct DeviceLanguageCase {
    engine::LanguageType language;
    Locale expected;
    const char* logLine;  // null: nothing is logged
};

class DeviceLocaleTest : public ::testing::TestWithParam<DeviceLanguageCase> {};

TEST_P(DeviceLocaleTest, MapsTheDeviceLanguageAndStartsWithIt) {
    testing_env::GameTestEnv env;
    // Must come before the first getManager() call, because the manager takes its starting locale
    // from this setting.
    engine::Application::setCurrentLanguage(GetParam().language);
    // Drops what the set-up logged, so the count below covers only the manager's own lines.
    env.log().clear();

    // The manager is built here, in this test's own process, so it starts from this language.
    ResourcePathManager* manager = ResourcePathManager::getManager();
    EXPECT_EQ(manager->getLocale(), GetParam().expected);
    EXPECT_EQ(manager->getDiviceLocale(), GetParam().expected);
    if (GetParam().logLine) {
        // One line comes from building the manager and one from the direct getDiviceLocale call.
        EXPECT_EQ(env.log().count(GetParam().logLine), 2u);
    } else {
        EXPECT_FALSE(env.log().contains("getDiviceLocale"));
    }
    // The language is static engine state that outlives the environment, so it is put back. The
    // checks above do not abort the test, so this line is reached even when one fails.
    engine::Application::resetCurrentLanguage();
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DeviceLocaleTest,
    ::testing::Values(DeviceLanguageCase{engine::LanguageType::English, Locale_English,
                                         "getDiviceLocale--->current language is English."},
                      DeviceLanguageCase{engine::LanguageType::Chinese, Locale_Chinese,
                                         "getDiviceLocale--->current language is Chinese."},
                      DeviceLanguageCase{engine::LanguageType::French, Locale_Other,
                                         "getDiviceLocale--->current language is French."},
                      DeviceLanguageCase{engine::LanguageType::Italian, Locale_Other,
                                         "getDiviceLocale--->current language is Italian."},
                      DeviceLanguageCase{engine::LanguageType::German, Locale_Other,
                                         "getDiviceLocale--->current language is German."},
                      DeviceLanguageCase{engine::LanguageType::Spanish, Locale_Other,
                                         "getDiviceLocale--->current language is Spanish."},
                      DeviceLanguageCase{engine::LanguageType::Russian, Locale_Other,
                                         "getDiviceLocale--->current language is Russian."},
                      DeviceLanguageCase{engine::LanguageType::Other, Locale_Other, nullptr}),
    [](const testing::TestParamInfo<DeviceLanguageCase>& info) {
        return testing_env::caseName(
            info.index, "language " + std::to_string(static_cast<int>(info.param.language)));
    });

}  // namespace
