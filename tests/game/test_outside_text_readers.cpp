// Every reader of text that comes from outside the program (shipped content that may have been
// edited, saves that a crash or a full disk may have damaged) meets every kind of bad text and
// reports its failure in its own way: no exception escapes, nothing aborts.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "GameInforEditer.h"
#include "GameLayerFactory.h"
#include "GameRecover.h"
#include "GameScene.h"
#include "KroStrings.h"
#include "PropsParser.h"
#include "ToolLayer.h"
#include "common/game/game_test_env.h"
#include "engine/file_utils.h"

namespace {

using Env = testing_env::GameTestEnv;

struct Reader {
    const char* name;
    // Feeds the text to the reader; true when the reader refused it.
    bool (*refuses)(Env& env, const std::string& text);
};

bool windowFileRefuses(Env&, const std::string& text) {
    return !GameLayerFactory::getFactory()->parseGameWind(text, "outside.txt");
}

bool inventoryRefuses(Env&, const std::string& text) {
    GameScene::createScene();  // the bar lays itself out from the screen edges
    engine::RefPtr<ToolLayer> bar(ToolLayer::createLayer());
    return !bar->initWithJsonFile(text);
}

bool recoverFileRefuses(Env& env, const std::string& text) {
    env.writeWritableFile(GameRecover::recoverFileName(), text);
    return !GameRecover::getRecover()->initRecoverData() &&
           !GameRecover::getRecover()->needRecover();
}

// A marker that is not ours must leave the save as it was.
bool commitMarkerRefuses(Env& env, const std::string& text) {
    env.writeWritableFile("temp/recover.txt", "old");
    env.writeWritableFile("temp/.staging/recover.txt", "new");
    env.writeWritableFile("temp/.commit", text);
    GameRecover::settleInterruptedDump();
    return env.log().contains("commit marker is broken!") &&
           env.readWritableFile("temp/recover.txt") == "old";
}

bool gameInformationRefuses(Env&, const std::string& text) {
    return !GameInforEditer::getGameInfor()->parseInforString(text);
}

bool propsFileRefuses(Env& env, const std::string& text) {
    engine::FileUtils::getInstance()->setResourceRoot(env.writableDir());
    env.writeWritableFile("config/props.txt", text);
    PropsParser::getParser();
    return env.log().contains(
        "PropsParser::PropsParser --> file [config/props.txt] json parse "
        "Error!");
}

bool stringsFileRefuses(Env& env, const std::string& text) {
    engine::FileUtils::getInstance()->setResourceRoot(env.writableDir());
    env.writeWritableFile("config/strings.txt", text);
    return !KroStrings::init();
}

const Reader kReaders[] = {
    {"window_file", &windowFileRefuses},           {"inventory", &inventoryRefuses},
    {"recover_file", &recoverFileRefuses},         {"commit_marker", &commitMarkerRefuses},
    {"game_information", &gameInformationRefuses}, {"props_file", &propsFileRefuses},
    {"strings_file", &stringsFileRefuses},
};

struct BadText {
    const char* name;
    std::string text;
};

std::string nested(int levels) {
    return R"({"gettedProps":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

const BadText kBadTexts[] = {
    {"truncated", R"({"gettedProps":[{"enumName":"Props_Ma)"},
    // jsoncpp's own readers throw beyond 1000 levels.
    {"nested_1001_levels", nested(1001)},
    {"nested_5000_levels", nested(5000)},
    {"opened_100000_times", std::string(100000, '[')},
    {"binary_bytes", std::string("\xff\xfe\0\x01{", 5)},
    {"number_beyond_double", R"({"gettedProps":1e999})"},
    {"neither_object_nor_list", "3"},
};

// Names the cases in test output instead of dumping their bytes.
void PrintTo(const Reader& reader, std::ostream* os) {
    *os << reader.name;
}
void PrintTo(const BadText& bad, std::ostream* os) {
    *os << bad.name;
}

using Case = std::tuple<Reader, BadText>;

class OutsideTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(OutsideTextTest, IsRefusedWithoutCrashing) {
    Env env("presentation");
    const auto& [reader, bad] = GetParam();
    EXPECT_TRUE(reader.refuses(env, bad.text));
}

INSTANTIATE_TEST_SUITE_P(Readers, OutsideTextTest,
                         ::testing::Combine(::testing::ValuesIn(kReaders),
                                            ::testing::ValuesIn(kBadTexts)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
