#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "AssetCatalogue.h"
#include "ContentChecker.h"
#include "common/png_file.h"
#include "host/core/ContentCheck.h"
#include "host/core/HostOptions.h"

namespace fs = std::filesystem;
using content_checker::AssetCatalogue;
using content_checker::ContentChecker;
using content_checker::Problem;

namespace {

// Uses EXPECT because gtest's ASSERT macros fit only functions that return void. A parse error
// marks the test as failed, but the caller still gets whatever root holds and goes on.
Json::Value readJsonFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << path << errors;
    return root;
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement and a
// reader opened next sees the whole text.
void writeJsonFile(const fs::path& path, const Json::Value& root) {
    std::ofstream(path, std::ios::binary) << Json::StyledWriter().write(root);
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The signature and IHDR chunk of a PNG of the given size: all the checker reads of a picture.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    // Eight signature bytes, 4 of chunk length, 4 of chunk type, 4 of width, 4 of height and 5 of
    // format make 29 bytes. No image data follows, so sizes can be read from the result but pixels
    // cannot.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The length is passed because the text holds zero bytes, at which a string built from a plain
    // literal would end. 0x0d is 13, the size of the IHDR data: 4 + 4 + 5.
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (std::uint32_t value : {width, height}) {
        // PNG stores integers with the highest byte first: 720 is 0x2d0 and becomes 00 00 02 d0.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xff);
    }
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes;
}

// A private copy of the shipped content (windows, props, strings, settings and the manifest) in a
// temporary directory, so each test breaks exactly one thing of content known to be clean.
class ContentTree {
  public:
    ContentTree() {
        root_ = fs::temp_directory_path() /
                ("embervale_content_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "config");
        const fs::path source = EMBERVALE_SOURCE_RESOURCES;
        for (const char* folder : {"config", "infor", "temp"})
            fs::copy(source / folder, root_ / folder, fs::copy_options::recursive);
        fs::copy_file(source / "manifest.json", root_ / "manifest.json");
    }
    ~ContentTree() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    const fs::path& root() const { return root_; }

    // Parses the file, lets edit change the value in place and writes all of it back. The
    // reference passed to edit is valid only during the call.
    void editJson(const std::string& relative, const std::function<void(Json::Value&)>& edit) {
        Json::Value root = readJsonFile(root_ / relative);
        edit(root);
        writeJsonFile(root_ / relative, root);
    }

    void editWindow(const std::string& file, const std::function<void(Json::Value&)>& edit) {
        editJson("config/" + file, edit);
    }

    // The shipped drawing of each picture, under art/normal/ as in the source tree.
    void copyArt(std::initializer_list<const char*> svgs) {
        fs::create_directories(root_ / "art" / "normal");
        for (const char* svg : svgs)
            fs::copy_file(fs::path(EMBERVALE_SOURCE_RESOURCES) / "art" / "normal" / svg,
                          root_ / "art" / "normal" / svg, fs::copy_options::overwrite_existing);
    }

    void editManifestEntry(const char* list, const std::string& file,
                           const std::function<void(Json::Value&)>& edit) {
        editJson("manifest.json", [&](Json::Value& manifest) {
            for (Json::Value& entry : manifest[list])
                if (entry["file"].asString() == file)
                    edit(entry);
        });
    }

    // Works only before assemble(), which writes these sizes into the PNG files and then deletes
    // the manifest. A picture name that no entry has changes no size and causes no failure here.
    void setManifestPictureSize(const std::string& picture, int width, int height) {
        editJson("manifest.json", [&](Json::Value& manifest) {
            for (Json::Value& entry : manifest["pictures"]) {
                if (entry["file"].asString() == "normal/" + picture) {
                    entry["width"] = width;
                    entry["height"] = height;
                }
            }
        });
    }

    // Turns the tree into an assembled one: an opaque PNG for every picture a hotspot state
    // names (the checker reads their pixels), a black 1-bit PNG for the other manifest
    // pictures (the checker decodes them, and a 1-bit picture is quick to encode at any size),
    // an empty file per sound under sounds/, and no manifest.
    void assemble() {
        const Json::Value manifest = readJsonFile(root_ / "manifest.json");
        const std::set<std::string> statePictures = hotspotPictures();
        fs::create_directories(root_ / "normal");
        // One encoded picture per size, copied for the others of that size.
        std::map<std::pair<int, int>, fs::path> encoded;
        for (const Json::Value& entry : manifest["pictures"]) {
            const fs::path file = root_ / entry["file"].asString();
            const int width = entry["width"].asInt();
            const int height = entry["height"].asInt();
            if (!statePictures.count(entry["file"].asString())) {
                testing_env::writeLargeGreyPng(file.string(), width, height);
                continue;
            }
            const auto [same, first] = encoded.emplace(std::make_pair(width, height), file);
            if (first)
                testing_env::writeSolidPng(file.string(), width, height, {90, 120, 150, 255});
            else
                fs::copy_file(same->second, file, fs::copy_options::overwrite_existing);
        }
        for (const Json::Value& entry : manifest["sounds"])
            writeBytes(root_ / entry["file"].asString(), "RIFF");
        fs::remove(root_ / "manifest.json");
    }

    std::vector<std::string> problems() const {
        std::vector<std::string> lines;
        for (const Problem& problem : ContentChecker(root_.string()).check())
            lines.push_back(problem.toString());
        return lines;
    }

  private:
    // "normal/NAME" of every picture a hotspot state of a window file names.
    std::set<std::string> hotspotPictures() const {
        std::set<std::string> pictures;
        for (const auto& entry : fs::directory_iterator(root_ / "config")) {
            // Files without hotspots, such as strings.txt, pass through here too: an absent key of
            // a const Json::Value reads as null, and looping over null does nothing. Each file has
            // to parse, so a test that writes broken JSON must not call assemble() afterwards.
            const Json::Value window = readJsonFile(entry.path());
            for (const Json::Value& npc : window["npc_vec"])
                for (const Json::Value& state : npc["NPC_State"])
                    for (const char* key : {"fileName", "sleepFileName"})
                        pictures.insert("normal/" + state[key].asString());
        }
        return pictures;
    }

    fs::path root_;
};

// Returns a reference into window, so writes through it change the tree being edited. If the tag
// is not found the test fails, and writes go to a shared spare value that reaches no file.
Json::Value& hotspot(Json::Value& window, int tag) {
    for (Json::Value& npc : window["npc_vec"])
        if (npc["tag"].asInt() == tag)
            return npc;
    ADD_FAILURE() << "fixture has no hotspot " << tag;
    static Json::Value none;
    return none;
}

// An empty list gives an empty string, so a comparison with "" prints each unexpected problem when
// it fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace

// The baseline of the other tests: they can blame a reported line on their own change only if the
// untouched copy reports none.
TEST(ContentChecker, ShippedContentIsCleanInBothForms) {
    ContentTree tree;
    EXPECT_EQ(joined(tree.problems()), "");
    tree.assemble();
    EXPECT_EQ(joined(tree.problems()), "");
}

// One fault in the content: every line reported must name its file (one fault can break several
// rules of it: a pop-up made a room also lacks a room's music), and one line, under the key,
// must say what is wrong.
struct FaultCase {
    // Also the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<void(ContentTree&)> breakContent;
    const char* expectedStart;  // "file: key"
    const char* expectedText;   // a part of the message
};

class ContentFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ContentFault, IsReportedInItsFileOnlyWithItsKey) {
    for (const bool assembled : {false, true}) {
        SCOPED_TRACE(assembled ? "assembled tree" : "source tree");
        ContentTree tree;
        GetParam().breakContent(tree);
        if (assembled)
            tree.assemble();
        const std::vector<std::string> problems = tree.problems();
        ASSERT_FALSE(problems.empty());
        const std::string start = GetParam().expectedStart;
        const std::string file = start.substr(0, start.find(": ") + 2);
        bool explained = false;
        for (const std::string& line : problems) {
            EXPECT_EQ(line.rfind(file, 0), 0u) << line;
            explained = explained || (line.rfind(start, 0) == 0 &&
                                      line.find(GetParam().expectedText) != std::string::npos);
        }
        EXPECT_TRUE(explained) << joined(problems);
    }
}

const FaultCase kFaults[] = {
    {"MissingHotspotTag",
     [](ContentTree& t) {
         t.editWindow("pop_Clock.txt", [](Json::Value& w) { w["npc_vec"].clear(); });
     },
     "config/pop_Clock.txt: npc_vec", "no hotspot 3000004"},
    {"WrongStateOrder",
     [](ContentTree& t) {
         // The shipped order is 7000501, 5000001, as the MissingPicture case finds 5000001 at
         // index 1. After the swap the message lists the states as they now stand, 5000001 first.
         t.editWindow("pop_Guizi.txt", [](Json::Value& w) {
             Json::Value& states = hotspot(w, 3000003)["NPC_State"];
             std::swap(states[0], states[1]);
         });
     },
     "config/pop_Guizi.txt: hotspot 3000003 NPC_State", "states 5000001,7000501"},
    {"WrongWindowType",
     [](ContentTree& t) {
         t.editWindow("pop_Baoi.txt", [](Json::Value& w) { w["NewWindType"] = "New_Base"; });
     },
     "config/pop_Baoi.txt: NewWindType", "New_Pop"},
    {"UnboundTarget",
     [](ContentTree& t) {
         t.editWindow("window_start.txt", [](Json::Value& w) {
             hotspot(w, 2000002)["NPC_State"][0]["gWindTag"] = 1000099;
         });
     },
     "config/window_start.txt: hotspot 2000002 state 7020002 gWindTag", "1000099"},
    {"MissingPicture",
     [](ContentTree& t) {
         t.editWindow("pop_Guizi.txt", [](Json::Value& w) {
             hotspot(w, 3000003)["NPC_State"][1]["sleepFileName"] = "no_such_picture.png";
         });
     },
     "config/pop_Guizi.txt: hotspot 3000003 state 5000001 sleepFileName", "no_such_picture.png"},
    {"MissingSound",
     [](ContentTree& t) {
         t.editWindow("window_start.txt", [](Json::Value& w) { w["effectFile"] = "nope.wav"; });
     },
     "config/window_start.txt: effectFile", "nope.wav"},
    {"BoardOffItsPopUpPicture",
     [](ContentTree& t) {
         // The cabinet background is 720 wide: a board from 500 to 840 leaves it (its picture
         // moves along, so the board still shows it).
         t.editWindow("pop_Guizi.txt", [](Json::Value& w) {
             hotspot(w, 3000003)["myBoarder_x"] = 500;
             // The picture is placed by its centre: the board is 840 - 500 = 340 wide, and 500 +
             // 340 / 2 = 670. A picture left behind could add a line about its state, which would
             // not start with the expected key.
             hotspot(w, 3000003)["pos_x"] = 670;
         });
     },
     "config/pop_Guizi.txt: hotspot 3000003 myBoarder", "leaves its picture of 720 x 560"},
    {"BoardOffTheBaseWindow",
     [](ContentTree& t) {
         t.editWindow("window_start.txt",
                      [](Json::Value& w) { hotspot(w, 2000002)["myBoarder_h"] = 600; });
     },
     "config/window_start.txt: hotspot 2000002 myBoarder", "1024 x 768"},
    {"BoardUnderTheInventoryBar",
     [](ContentTree& t) {
         // The lowest y allowed is 120, so 119 is the first value to fail.
         t.editWindow("window_start.txt",
                      [](Json::Value& w) { hotspot(w, 2000001)["myBoarder_y"] = 119; });
     },
     "config/window_start.txt: hotspot 2000001 myBoarder", "under the inventory bar (y < 120)"},
    {"PopUpTooSmallForItsTileGrid",
     [](ContentTree& t) {
         // The grid's right column reaches x 646; one point less cannot hold it.
         t.setManifestPictureSize("pop_locker_bg.png", 645, 560);
     },
     "config/pop_ZouLangXiangzi.txt: bg_file", "cannot hold PKG1_SCE_4_SL_2_cabinet_3.png"},
    {"MissingRuleText",
     [](ContentTree& t) {
         t.editJson("config/strings.txt", [](Json::Value& s) {
             for (Json::Value& element : s["strings"])
                 if (element["key"] == "needKey")
                     element["value"] = "";
         });
     },
     "config/strings.txt: needKey", "has none"},
    // Hints name where a step is taken and what it is taken on.
    {"UnnamedHotspot",
     [](ContentTree& t) {
         t.editWindow("window_House.txt",
                      [](Json::Value& w) { hotspot(w, 4000001).removeMember("name"); });
     },
     "config/window_House.txt: hotspot 4000001 name", "player-facing name"},
    {"UnnamedWindow",
     [](ContentTree& t) { t.editWindow("pop_Clock.txt", [](Json::Value& w) { w["name"] = ""; }); },
     "config/pop_Clock.txt: name", "player-facing name"},
    {"UnnamedItem",
     [](ContentTree& t) {
         t.editJson("config/props.txt", [](Json::Value& p) {
             for (Json::Value& element : p["describs"])
                 if (element["enumName"] == "Props_Key")
                     element.removeMember("name");
         });
     },
     "config/props.txt: Props_Key name", "player-facing name"},
    {"EnglishTextWithoutChinese",
     [](ContentTree& t) {
         t.editWindow("pop_Clock.txt", [](Json::Value& w) {
             hotspot(w, 3000004)["NPC_State"][0]["messagesVec"].append(Json::Value());
             hotspot(w, 3000004)["NPC_State"][0]["messagesVec"][1]["msg"] = "A second line.";
         });
     },
     "config/text_zh.txt: window 1100003 hotspot 3000004 state 5000026 msg 1",
     "no Chinese for 'A second line.'"},
    {"NotNeededMessageOnlyInChinese",
     [](ContentTree& t) {
         t.editWindow("pop_Clock.txt", [](Json::Value& w) {
             hotspot(w, 3000004)["NPC_State"][1]["notNeedThisMsg"] = "";
         });
     },
     "config/text_zh.txt: window 1100003 hotspot 3000004 state 5000025 notNeedThisMsg",
     "stands for no English text"},
    {"PropsTextWithoutChinese",
     [](ContentTree& t) {
         t.editJson("config/text_zh.txt", [](Json::Value& table) {
             for (Json::Value& element : table["describs"])
                 if (element["enumName"] == "Props_Key")
                     element.removeMember("gettedMsg");
         });
     },
     "config/text_zh.txt: Props_Key gettedMsg", "no Chinese for 'Got a key!'"},
    {"StringWithoutChinese",
     [](ContentTree& t) {
         t.editJson("config/text_zh.txt", [](Json::Value& table) {
             for (Json::Value& element : table["strings"])
                 if (element["key"] == "pauseQuit")
                     element["value"] = "";
         });
     },
     "config/text_zh.txt: string pauseQuit", "no Chinese for 'Save and quit'"},
    {"HotspotNameWithoutChinese",
     [](ContentTree& t) {
         t.editJson("config/text_zh.txt", [](Json::Value& table) {
             for (Json::Value& window : table["windows"])
                 for (Json::Value& npc : window["npc_vec"])
                     if (npc["tag"] == 4000001)
                         npc.removeMember("name");
         });
     },
     "config/text_zh.txt: window 1000005 hotspot 4000001 name", "no Chinese for 'the clerk'"},
    {"ItemNameWithoutChinese",
     [](ContentTree& t) {
         t.editJson("config/text_zh.txt", [](Json::Value& table) {
             for (Json::Value& element : table["describs"])
                 if (element["enumName"] == "Props_Key")
                     element["name"] = "";
         });
     },
     "config/text_zh.txt: Props_Key name", "no Chinese for 'a small key'"},
    {"ButtonWordsWiderThanTheButton",
     [](ContentTree& t) {
         t.editJson("config/text_zh.txt", [](Json::Value& table) {
             for (Json::Value& element : table["strings"])
                 if (element["key"] == "pauseContinue")
                     element["value"] =
                         "\xe7\xbb\xa7\xe7\xbb\xad\xe7\xbb\xa7\xe7\xbb\xad"
                         "\xe7\xbb\xa7\xe7\xbb\xad\xe7\xbb\xa7\xe7\xbb\xad"
                         "\xe7\xbb\xa7\xe7\xbb\xad\xe7\xbb\xa7\xe7\xbb\xad";
         });
     },
     "config/text_zh.txt: string pauseContinue", "its place on the panel 352"},
    {"GlyphMissingFromTheFont",
     [](ContentTree& t) {
         // U+E000 is a private-use code point: no font has a glyph for it.
         t.editJson("config/text_zh.txt", [](Json::Value& table) {
             for (Json::Value& element : table["strings"])
                 if (element["key"] == "needKey")
                     element["value"] = "\xee\x80\x80";
         });
     },
     "config/text_zh.txt: string needKey", "U+E000 is not in"},
    {"TextTooLongForTheMessageBar",
     [](ContentTree& t) {
         t.editJson("config/strings.txt", [](Json::Value& s) {
             for (Json::Value& element : s["strings"])
                 if (element["key"] == "needKey")
                     element["value"] =
                         "The cabinet tile has a keyhole, and you need a key for it, a small "
                         "one, the one from the drawer of the desk in the hall, which the clerk "
                         "keeps an eye on all day long, so you will have to wait until she looks "
                         "away, or find some way to make her look away, before you try it.";
         });
     },
     "config/strings.txt: needKey", "does not fit the message bar"},
    {"ChineseTextTooLongForTheMessageBar",
     [](ContentTree& t) {
         t.editJson("config/text_zh.txt", [](Json::Value& table) {
             for (Json::Value& element : table["strings"])
                 if (element["key"] == "needKey") {
                     std::string text;
                     for (int i = 0; i < 80; ++i)
                         text += "\xe5\xbe\x88\xe9\x95\xbf";  // "very long"
                     element["value"] = text;
                 }
         });
     },
     "config/text_zh.txt: needKey", "does not fit the message bar"},
    {"HotspotTextTooLongForTheMessageBar",
     [](ContentTree& t) {
         t.editWindow("window_start.txt", [](Json::Value& w) {
             std::string text;
             for (int i = 0; i < 30; ++i)
                 text += "Fever, fever! ";
             hotspot(w, 2000001)["NPC_State"][0]["messagesVec"][0]["msg"] = text;
         });
     },
     "config/window_start.txt: hotspot 2000001 state 7020001 msg", "more than 2 lines"},
};

INSTANTIATE_TEST_SUITE_P(OneFaultEach, ContentFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Faults of the story, the layout and the files' forms. A fault may be reported more than once
// (a text missing in English also stands alone in the Chinese table), so each case asks for the
// line that names it, in the source tree and, where `assembled` is set, the assembled one too.
struct RuleCase {
    const char* name;
    std::function<void(ContentTree&)> breakContent;
    const char* expectedStart;  // "file: key"
    const char* expectedText;
    bool assembled = true;
};

class ContentRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ContentRule, TheFaultIsReportedWhereItIs) {
    for (const bool assembled : {false, true}) {
        if (assembled && !GetParam().assembled)
            continue;
        SCOPED_TRACE(assembled ? "assembled tree" : "source tree");
        ContentTree tree;
        GetParam().breakContent(tree);
        if (assembled)
            tree.assemble();
        const std::vector<std::string> problems = tree.problems();
        const bool found =
            std::any_of(problems.begin(), problems.end(), [](const std::string& line) {
                return line.rfind(GetParam().expectedStart, 0) == 0 &&
                       line.find(GetParam().expectedText) != std::string::npos;
            });
        EXPECT_TRUE(found) << joined(problems);
    }
}

void editState(ContentTree& tree, const char* file, int npc, int state,
               const std::function<void(Json::Value&)>& edit) {
    tree.editWindow(file, [&](Json::Value& w) { edit(hotspot(w, npc)["NPC_State"][state]); });
}

void editHotspot(ContentTree& tree, const char* file, int npc,
                 const std::function<void(Json::Value&)>& edit) {
    tree.editWindow(file, [&](Json::Value& w) { edit(hotspot(w, npc)); });
}

void editPropsKind(ContentTree& tree, const char* kind,
                   const std::function<void(Json::Value&)>& edit) {
    tree.editJson("config/props.txt", [&](Json::Value& p) {
        for (Json::Value& element : p["describs"])
            if (element["enumName"] == kind)
                edit(element);
    });
}

const RuleCase kStoryFaults[] = {
    {"HotFlagLost",
     [](ContentTree& t) {
         editHotspot(t, "window_hospital.txt", 4100010, [](Json::Value& n) { n["hot"] = false; });
     },
     "config/window_hospital.txt: hotspot 4100010 hot", "hot is false, the story wants true"},
    {"WrongStartState",
     [](ContentTree& t) {
         editHotspot(t, "window_CeSuo.txt", 4000004,
                     [](Json::Value& n) { n["currentStateIndex"] = 1; });
     },
     "config/window_CeSuo.txt: hotspot 4000004 currentStateIndex", "first state"},
    {"PassageLeadsElsewhere",
     [](ContentTree& t) {
         editState(t, "window_Zhoulang.txt", 2000601, 0,
                   [](Json::Value& s) { s["gWindTag"] = 1000005; });
     },
     "config/window_Zhoulang.txt: hotspot 2000601 state 7020017 gWindTag",
     "leads to 1000005, the story wants 1000004"},
    {"PassageWithTwoStates",
     [](ContentTree& t) {
         editHotspot(t, "window_start.txt", 2000004,
                     [](Json::Value& n) { n["NPC_State"].append(n["NPC_State"][0]); });
     },
     "config/window_start.txt: hotspot 2000004 NPC_State", "exactly one state, has 2"},
    {"StateOfTheGuardLeadingNowhere",
     [](ContentTree& t) {
         editState(t, "window_EndBaozi.txt", 4100001, 2,
                   [](Json::Value& s) { s["gWindTag"] = -1; });
     },
     "config/window_EndBaozi.txt: hotspot 4100001 state 5000028 gWindTag",
     "leads to -1, the story wants 1000009"},
    {"TalkerWithTwoStates",
     [](ContentTree& t) {
         editHotspot(t, "window_House.txt", 4100011, [](Json::Value& n) {
             Json::Value removed;
             n["NPC_State"].removeIndex(2, &removed);
         });
     },
     "config/window_House.txt: hotspot 4100011 NPC_State", "three 70xxxxx hint states"},
    {"HotspotNoRuleKnows",
     [](ContentTree& t) {
         t.editWindow("pop_Baoi.txt", [](Json::Value& w) {
             Json::Value extra = hotspot(w, 2000101);
             extra["tag"] = 2000199;
             w["npc_vec"].append(extra);
         });
     },
     "config/pop_Baoi.txt: hotspot 2000199", "no rule knows this hotspot"},
    // The rule the engineer of hotspot states adds for one hotspot's own states is a separate
    // one: this is about one tag shared by two hotspots.
    {"PassageStateTagReused",
     [](ContentTree& t) {
         t.editWindow("window_start.txt", [](Json::Value& w) {
             hotspot(w, 2000002)["NPC_State"][0]["tag"] =
                 hotspot(w, 2000001)["NPC_State"][0]["tag"];
         });
     },
     "config/window_start.txt: hotspot 2000002 state 7020001 tag", "used more than once"},
    {"MissingNotNeededMessage",
     [](ContentTree& t) {
         editState(t, "window_Mingong.txt", 4000002, 2,
                   [](Json::Value& s) { s["notNeedThisMsg"] = ""; });
     },
     "config/window_Mingong.txt: hotspot 4000002 state 5000021 notNeedThisMsg",
     "needs a notNeedThisMsg"},
    {"DrawerWithoutItsSound",
     [](ContentTree& t) {
         editState(t, "pop_Guizi.txt", 3000003, 1, [](Json::Value& s) { s["musicFile"] = ""; });
     },
     "config/pop_Guizi.txt: hotspot 3000003", "no state plays chou ti.wav"},
    {"GateWithoutTheBus",
     [](ContentTree& t) {
         t.editWindow("window_EndBaozi.txt", [](Json::Value& w) {
             w["effectFile"] = "";
             for (Json::Value& npc : w["npc_vec"])
                 for (Json::Value& state : npc["NPC_State"])
                     for (const char* key : {"npcActiveMusicFile", "npcSleepMusicFile", "musicFile",
                                             "npcClickedMusicFile"})
                         if (state[key] == "bus.wav")
                             state[key] = "";
         });
     },
     "config/window_EndBaozi.txt: npc_vec", "nothing in the window plays bus.wav"},
    {"RoomWithoutMusic",
     [](ContentTree& t) {
         t.editWindow("window_CeSuo.txt", [](Json::Value& w) { w["bgMp3File"] = ""; });
     },
     "config/window_CeSuo.txt: bgMp3File", "a room needs a music file"},
    {"WindowNoPassageReaches",
     [](ContentTree& t) {
         editState(t, "window_start.txt", 2000005, 0, [](Json::Value& s) { s["gWindTag"] = -1; });
     },
     "config/pop_Clock.txt: tag", "cannot be reached from the start window"},
    {"RoomWithNoWayOn",
     [](ContentTree& t) {
         editState(t, "window_Mingong.txt", 2001101, 0, [](Json::Value& s) { s["gWindTag"] = -1; });
     },
     "config/window_Mingong.txt: npc_vec", "no way on to another room"},
};

INSTANTIATE_TEST_SUITE_P(Story, ContentRule, ::testing::ValuesIn(kStoryFaults),
                         [](const auto& info) { return std::string(info.param.name); });

const RuleCase kLayoutFaults[] = {
    {"BoardUnderTheBarButtons",
     [](ContentTree& t) {
         editHotspot(t, "window_start.txt", 2000002,
                     [](Json::Value& n) { n["myBoarder_y"] = 200; });
     },
     "config/window_start.txt: hotspot 2000002 myBoarder", "under the bar's buttons"},
    {"BoardUnderTheMessageBar",
     [](ContentTree& t) {
         editHotspot(t, "window_hospital.txt", 2000403,
                     [](Json::Value& n) { n["myBoarder_h"] = 460; });
     },
     "config/window_hospital.txt: hotspot 2000403 myBoarder",
     "reaches above y 678, under the message bar"},
    {"OverlappingBoards",
     [](ContentTree& t) {
         editHotspot(t, "window_start.txt", 2000003,
                     [](Json::Value& n) { n["myBoarder_y"] = 230; });
     },
     "config/window_start.txt: hotspot 2000003 myBoarder", "overlaps that of hotspot 2000001"},
    {"OnePictureForBothLooks",
     [](ContentTree& t) {
         editState(t, "pop_Guizi.txt", 3000003, 0,
                   [](Json::Value& s) { s["sleepFileName"] = "drawer_shut_on.png"; });
     },
     "config/pop_Guizi.txt: hotspot 3000003 state 7000501 sleepFileName",
     "distinct active and inactive"},
    {"PictureLeavesTheWindow",
     [](ContentTree& t) {
         editState(t, "pop_Guizi.txt", 3000003, 1, [](Json::Value& s) {
             s["pos_x"] = 700;
             s["pos_y"] = 300;
         });
     },
     "config/pop_Guizi.txt: hotspot 3000003 state 5000001", "leaves the window of 720 x 560"},
    {"BoardNotCoveredByItsPicture",
     [](ContentTree& t) {
         editHotspot(t, "window_start.txt", 2000006, [](Json::Value& n) { n["pos_x"] = 600; });
     },
     "config/window_start.txt: hotspot 2000006 state 7020006", "so taps hit what is not drawn"},
    {"PopUpBackgroundOfAnotherSize",
     [](ContentTree& t) { t.setManifestPictureSize("pop_locker_bg.png", 800, 560); },
     "config/pop_ZouLangXiangzi.txt: bg_file",
     "is 800 x 560, the window is laid out for 720 x 560"},
    {"RingLeftUncovered",
     [](ContentTree& t) {
         for (const char* piece :
              {"normal/PKG1_SCE_4_SL_1_rubbish_4.png", "normal/PKG1_SCE_4_SL_1_rubbish_5.png"})
             t.editManifestEntry("pictures", piece, [](Json::Value& e) { e["width"] = 40; });
     },
     "config/pop_ZouLangLaJiTong.txt: bg_file", "no rubbish covers it"},
    {"LockerBoardOffCellFour",
     [](ContentTree& t) {
         editHotspot(t, "pop_ZouLangXiangzi.txt", 4000007, [](Json::Value& n) {
             n["myBoarder_x"] = 300;
             n["pos_x"] = 380;
         });
     },
     "config/pop_ZouLangXiangzi.txt: hotspot 4000007 myBoarder", "does not lie on cell 4"},
    {"LockerTileOfAnotherSize",
     [](ContentTree& t) { t.setManifestPictureSize("PKG1_SCE_4_SL_2_cabinet_2.png", 150, 160); },
     "", "PKG1_SCE_4_SL_2_cabinet_2.png: a locker tile is 150 x 160"},
    {"CodePictureOfTheWrongSize",
     [](ContentTree& t) { t.setManifestPictureSize("packsack_bg.png", 1024, 120); }, "",
     "packsack_bg.png: is 1024 x 120, the layout wants 1400 x 120"},
    {"ItemPictureTooSmallForTheBar",
     [](ContentTree& t) { t.setManifestPictureSize("PKG1_prop_key_get.png", 60, 60); }, "",
     "PKG1_prop_key_get.png: is 60 x 60, too small for the bar"},
};

INSTANTIATE_TEST_SUITE_P(Layout, ContentRule, ::testing::ValuesIn(kLayoutFaults),
                         [](const auto& info) { return std::string(info.param.name); });

const RuleCase kFormatFaults[] = {
    {"MissingWindowFile",
     [](ContentTree& t) { fs::remove(t.root() / "config" / "window_Mingong.txt"); },
     "config/window_Mingong.txt: file", "missing or unreadable"},
    {"HotFlagNotABoolean",
     [](ContentTree& t) {
         editHotspot(t, "pop_Baoi.txt", 2000101, [](Json::Value& n) { n["hot"] = "yes"; });
     },
     "config/pop_Baoi.txt: hotspot 2000101 hot", "must be true or false"},
    {"PriorityMissing",
     [](ContentTree& t) {
         editHotspot(t, "pop_Baoi.txt", 2000101,
                     [](Json::Value& n) { n.removeMember("priority"); });
     },
     "config/pop_Baoi.txt: hotspot 2000101 priority", "must be an integer"},
    {"IndexOutsideTheStateList",
     [](ContentTree& t) {
         editHotspot(t, "pop_Kuzi.txt", 3000005,
                     [](Json::Value& n) { n["currentStateIndex"] = 5; });
     },
     "config/pop_Kuzi.txt: hotspot 3000005 currentStateIndex", "5 is outside the state list of 2"},
    {"StateWithoutMessage",
     [](ContentTree& t) {
         editState(t, "pop_Kuzi.txt", 3000005, 1,
                   [](Json::Value& s) { s["messagesVec"] = Json::Value(Json::arrayValue); });
     },
     "config/pop_Kuzi.txt: hotspot 3000005 state #1 messagesVec", "no message to show"},
    {"StateWithHalfAPosition",
     [](ContentTree& t) {
         editState(t, "pop_Kuzi.txt", 3000005, 0, [](Json::Value& s) {
             s["pos_x"] = 100;
             s.removeMember("pos_y");
         });
     },
     "config/pop_Kuzi.txt: hotspot 3000005 state #0 pos_x", "both of pos_x and pos_y or neither"},
    {"StateSoundNotAText",
     [](ContentTree& t) {
         editState(t, "pop_Kuzi.txt", 3000005, 0, [](Json::Value& s) { s["musicFile"] = 3; });
     },
     "config/pop_Kuzi.txt: hotspot 3000005 state #0 musicFile", "must be a text"},
    {"UsableItemWithoutItsUseText",
     [](ContentTree& t) {
         editPropsKind(t, "Props_Wanglaoji_Smk",
                       [](Json::Value& e) { e.removeMember("useItemClikedMsg"); });
     },
     "config/props.txt: Props_Wanglaoji_Smk useItemClikedMsg", "the item is usable"},
    {"ItemWithoutDescription",
     [](ContentTree& t) { editPropsKind(t, "Props_Key", [](Json::Value& e) { e["desc"] = " "; }); },
     "config/props.txt: Props_Key desc", "the game shows this text"},
    {"UnknownItemKind",
     [](ContentTree& t) {
         editPropsKind(t, "Props_Key", [](Json::Value& e) { e["enumName"] = "Props_Keys"; });
     },
     "config/props.txt: describs", "\"Props_Keys\" is no item kind"},
    {"ItemDescribedTwice",
     [](ContentTree& t) {
         t.editJson("config/props.txt",
                    [](Json::Value& p) { p["describs"].append(p["describs"][0]); });
     },
     "config/props.txt: Props_Mask", "described twice"},
    {"StringKeyTwice",
     [](ContentTree& t) {
         t.editJson("config/strings.txt",
                    [](Json::Value& s) { s["strings"].append(s["strings"][0]); });
     },
     "config/strings.txt: ", "the key stands twice"},
    {"ResumableShippedSave",
     [](ContentTree& t) {
         t.editJson("temp/recover.txt", [](Json::Value& r) { r["needReCover"] = true; });
     },
     "temp/recover.txt: needReCover", "must be false"},
    {"OldSaveVersion",
     [](ContentTree& t) {
         t.editJson("temp/recover.txt", [](Json::Value& r) { r["CurrentVersionCode"] = 1; });
     },
     "temp/recover.txt: CurrentVersionCode", "must be 2"},
    {"ShippedSaveWithAWindow",
     [](ContentTree& t) {
         t.editJson("temp/recover.txt", [](Json::Value& r) { r["popWindTag"] = 1100002; });
     },
     "temp/recover.txt: popWindTag", "must be -1"},
    {"RatingAskedOnFirstRun",
     [](ContentTree& t) {
         t.editJson("infor/infor.txt", [](Json::Value& i) { i["needCommentGame"] = true; });
     },
     "infor/infor.txt: needCommentGame", "must not ask for a rating"},
    {"ShippedSettingsNotAFirstRun",
     [](ContentTree& t) {
         t.editJson("infor/infor.txt", [](Json::Value& i) { i["isFirstRunApp"] = false; });
     },
     "infor/infor.txt: isFirstRunApp", "must be true"},
    {"CodeSoundMissing",
     [](ContentTree& t) {
         t.editJson("manifest.json", [](Json::Value& m) {
             Json::Value kept(Json::arrayValue);
             for (const Json::Value& sound : m["sounds"])
                 if (sound["file"] != "sounds/ding.wav")
                     kept.append(sound);
             m["sounds"] = kept;
         });
     },
     "code: sound", "\"ding.wav\" is not in"},
    // Only the source tree has a manifest.
    {"ManifestPictureOutsideItsFolder",
     [](ContentTree& t) {
         t.editManifestEntry("pictures", "normal/ward_bed_on.png",
                             [](Json::Value& e) { e["file"] = "normal/../ward_bed_on.png"; });
     },
     "manifest.json: picture 0", "file must be normal/<name>.png", false},
    {"ManifestPictureListedTwice",
     [](ContentTree& t) {
         t.editJson("manifest.json",
                    [](Json::Value& m) { m["pictures"].append(m["pictures"][0]); });
     },
     "manifest.json: picture", "(ward_bed_on.png): listed twice", false},
    {"ManifestPictureWithoutHeight",
     [](ContentTree& t) {
         t.editManifestEntry("pictures", "normal/ward_bed_on.png",
                             [](Json::Value& e) { e.removeMember("height"); });
     },
     "manifest.json: picture 0 (ward_bed_on.png) height", "a whole number from 1 to 4096", false},
    {"ManifestBadSign",
     [](ContentTree& t) {
         t.editManifestEntry("pictures", "normal/ward_bed_on.png", [](Json::Value& e) {
             Json::Value sign(Json::arrayValue);
             for (const Json::Value& v :
                  {Json::Value(1), Json::Value(2), Json::Value("wide"), Json::Value(4)})
                 sign.append(v);
             e["sign"] = sign;
         });
     },
     "manifest.json: picture 0 (ward_bed_on.png) sign", "bad sign", false},
    {"ManifestSoundOfNoKind",
     [](ContentTree& t) {
         t.editManifestEntry("sounds", "sounds/ding.wav",
                             [](Json::Value& e) { e["kind"] = "bell"; });
     },
     "manifest.json: sound", "(ding.wav) kind: must be tone, chirp, noise or music", false},
    {"ManifestChirpWithoutItsSecondTone",
     [](ContentTree& t) {
         t.editManifestEntry("sounds", "sounds/ding.wav",
                             [](Json::Value& e) { e["kind"] = "chirp"; });
     },
     "manifest.json: sound", "(ding.wav) tone2: a chirp needs tone2", false},
    {"ManifestSoundTooLoud",
     [](ContentTree& t) {
         t.editManifestEntry("sounds", "sounds/ding.wav",
                             [](Json::Value& e) { e["volume"] = 1.5; });
     },
     "manifest.json: sound", "(ding.wav) volume: must be above 0 and at most 1", false},
    {"RoomMusicNotOfKindMusic",
     [](ContentTree& t) {
         t.editJson("manifest.json", [&t](Json::Value& m) {
             const std::string music =
                 "sounds/" +
                 readJsonFile(t.root() / "config" / "window_CeSuo.txt")["bgMp3File"].asString();
             for (Json::Value& e : m["sounds"])
                 if (e["file"] == music)
                     e["kind"] = "tone";
         });
     },
     "manifest.json: sound", "a room's music must be of kind music", false},
};

INSTANTIATE_TEST_SUITE_P(Format, ContentRule, ::testing::ValuesIn(kFormatFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Drawings are read from the source tree's art/: a confirmation's question drawn low on its
// board runs into the buttons the game lays over it, a board without its question as text is
// reported, and two looks of a state drawn from one drawing do not change.
TEST(ContentArt, DrawingsAreHeldToTheirLayout) {
    const struct {
        const char* name;
        std::function<void(std::string&)> change;  // of exit_board.svg
        const char* expected;
    } boards[] = {
        {"line low on the board",
         [](std::string& svg) {
             svg = std::regex_replace(svg, std::regex(R"re((<text\b[^>]*?\by=")[-0-9.]+)re"),
                                      "$01250");
         },
         "art/normal/exit_board.svg: text: the question line at y 250 runs into the buttons"},
        {"no question at all",
         [](std::string& svg) {
             svg = std::regex_replace(svg, std::regex(R"re(<text\b[\s\S]*?</text>)re"), "");
         },
         "art/normal/exit_board.svg: text: a confirmation board needs its question as text"},
    };
    for (const auto& c : boards) {
        SCOPED_TRACE(c.name);
        ContentTree tree;
        tree.copyArt({"exit_board.svg", "exit_word_yes.svg", "exit_word_no.svg"});
        EXPECT_EQ(joined(tree.problems()), "");
        const fs::path board = tree.root() / "art" / "normal" / "exit_board.svg";
        std::ostringstream text;
        text << std::ifstream(board, std::ios::binary).rdbuf();
        std::string svg = text.str();
        c.change(svg);
        writeBytes(board, svg);
        const std::string report = joined(tree.problems());
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }

    ContentTree tree;
    tree.copyArt({"drawer_shut_on.svg"});
    fs::copy_file(tree.root() / "art" / "normal" / "drawer_shut_on.svg",
                  tree.root() / "art" / "normal" / "drawer_shut_off.svg");
    EXPECT_EQ(joined(tree.problems()),
              "config/pop_Guizi.txt: hotspot 3000003 state 7000501 sleepFileName: the active and "
              "inactive pictures look alike (one drawing)\n");
}

// A text just over one line wraps onto the second line of the bar and passes.
TEST(ContentChecker, ATwoLineTextFitsTheMessageBar) {
    ContentTree tree;
    tree.editWindow("window_start.txt", [](Json::Value& w) {
        hotspot(w, 2000001)["NPC_State"][0]["messagesVec"][0]["msg"] =
            "Fever! See the doctor in the consulting room, find two masks, buy the remedy and "
            "get out!";
    });
    EXPECT_EQ(joined(tree.problems()), "");
}

// The game reads pictures as files: the source tree, which only lists them, fails the check the
// command runs, naming each picture the content needs; the assembled tree passes.
TEST(ContentChecker, PicturesThatMustBeBuiltAreReportedOnTheSourceTree) {
    ContentTree tree;
    const auto builtCheck = [&tree] {
        std::vector<std::string> lines;
        for (const Problem& problem :
             ContentChecker(tree.root().string(), ContentChecker::Pictures::MustBeBuilt).check())
            lines.push_back(problem.toString());
        return lines;
    };
    const std::string source = joined(builtCheck());
    EXPECT_NE(source.find("normal/bg_ward.png: file: not built"), std::string::npos) << source;
    EXPECT_NE(source.find("normal/packsack_bg.png: file: not built"), std::string::npos);
    tree.assemble();
    EXPECT_EQ(joined(builtCheck()), "");
}

TEST(ContentChecker, ReportsEveryProblemAtOnce) {
    ContentTree tree;
    tree.editWindow("pop_Clock.txt", [](Json::Value& w) { w["npc_vec"].clear(); });
    tree.editWindow("window_start.txt",
                    [](Json::Value& w) { hotspot(w, 2000001)["myBoarder_y"] = 0; });
    fs::remove(tree.root() / "config" / "props.txt");
    const std::string report = joined(tree.problems());
    EXPECT_NE(report.find("config/pop_Clock.txt: npc_vec"), std::string::npos) << report;
    EXPECT_NE(report.find("config/window_start.txt: hotspot 2000001 myBoarder"), std::string::npos)
        << report;
    EXPECT_NE(report.find("config/props.txt: file: missing"), std::string::npos) << report;
}

// pop_Baoi.txt takes the tag of pop_Clock.txt and gives up its own 1100001. That shows in three
// places: one tag is used twice, the hospital hotspot that opens 1100001 points at no window, and
// the rules miss the tag they need. Comparing the whole text also fixes the order of the lines.
TEST(ContentChecker, ADuplicateWindowTagIsReportedWithTheBindingItBreaks) {
    ContentTree tree;
    tree.editWindow("pop_Baoi.txt", [](Json::Value& w) { w["tag"] = 1100003; });
    EXPECT_EQ(joined(tree.problems()),
              "config/pop_Baoi.txt: tag: 1100003 is also the tag of config/pop_Clock.txt\n"
              "config/window_hospital.txt: hotspot 2000404 state 7020010 gWindTag: 1100001 is "
              "the tag of no window\n"
              "config/pop_Baoi.txt: tag: 1100003, the rules need 1100001\n");
}

TEST(ContentChecker, MalformedEntriesAreReportedWithoutStoppingTheCheck) {
    ContentTree tree;
    tree.editWindow("window_start.txt", [](Json::Value& w) {
        w["npc_vec"].append("not a hotspot");
        // The search stops at 2000002 before it gets to the string appended last, on which looking
        // up a tag would throw. The new target is text, so it is the type that is wrong here.
        hotspot(w, 2000002)["NPC_State"][0]["gWindTag"] = "1000004";
    });
    std::ofstream(tree.root() / "config" / "pop_Kuzi.txt") << "{ not json";
    // Deeper than jsoncpp's own readers go without throwing.
    std::ofstream(tree.root() / "config" / "pop_Clock.txt")
        << R"({"npc_vec":)" + std::string(1500, '[') + std::string(1500, ']') + "}";
    const std::string report = joined(tree.problems());
    EXPECT_NE(report.find("config/window_start.txt: hotspot 2000002 state 7020002 gWindTag: must "
                          "be -1 or a window tag"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("config/pop_Kuzi.txt: file: not a JSON object"), std::string::npos)
        << report;
    EXPECT_NE(report.find("config/pop_Clock.txt: file: not a JSON object"), std::string::npos)
        << report;
    // The pop-up that failed to load is not there to be a target.
    EXPECT_NE(report.find("1100004 is the tag of no window"), std::string::npos) << report;
}

TEST(ContentChecker, PictureSizesComeFromThePngHeaders) {
    ContentTree tree;
    const fs::path picture = tree.root() / "normal" / "a.png";
    // Width and height differ, so a reader that swapped them would fail.
    writeBytes(picture, pngHeader(720, 561));
    const auto size = AssetCatalogue::readPngSize(picture.string());
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 720.f);
    EXPECT_EQ(size->height, 561.f);

    // These 40 characters are more than the 29 bytes of a header, so the signature has to be what
    // rules the file out, not its length.
    writeBytes(picture, "GIF89a not a png at all, but long enough");
    EXPECT_FALSE(AssetCatalogue::readPngSize(picture.string()).has_value());
    // 20 bytes end right after the width: 8 of signature, 8 of chunk length and type, 4 of width.
    // Without a height there must be no size at all.
    writeBytes(picture, pngHeader(720, 561).substr(0, 20));
    EXPECT_FALSE(AssetCatalogue::readPngSize(picture.string()).has_value());
}

TEST(ContentChecker, AnAssembledPictureTooSmallForTheLockerDoorIsReported) {
    ContentTree tree;
    // The manifest is gone after this, so the door's size can come only from the header written
    // below.
    tree.assemble();
    // Wide enough for the tiles only from x 166: the door at x 105 needs its own room.
    writeBytes(tree.root() / "normal" / "PKG1_SCE_4_SL_2_cabinet_4_door.png", pngHeader(220, 300));
    const std::string report = joined(tree.problems());
    EXPECT_NE(report.find("config/pop_ZouLangXiangzi.txt: bg_file: background of 720 x 560 "
                          "cannot hold PKG1_SCE_4_SL_2_cabinet_4_door.png"),
              std::string::npos)
        << report;
}

// Every picture of an assembled tree is decoded; one over the size cap is reported from its
// header alone, whether the file is whole or cut after the header.
TEST(ContentChecker, PicturesOverTheCapOrThatDoNotDecodeAreReported) {
    ContentTree tree;
    tree.assemble();
    const fs::path normal = tree.root() / "normal";
    testing_env::writeLargeGreyPng((normal / "huge.png").string(), 30000, 30000);
    testing_env::writeLargeGreyPng((normal / "huge-header.png").string(), 30000, 30000, true);
    writeBytes(normal / "broken.png", pngHeader(64, 64));
    const std::vector<std::string> found = tree.problems();
    const std::vector<std::string> expected = {
        "normal/broken.png: picture: cannot be decoded",
        "normal/huge-header.png: size: 30000 x 30000 is larger than the 4096 x 4096 a picture "
        "may be",
        "normal/huge.png: size: 30000 x 30000 is larger than the 4096 x 4096 a picture may be"};
    EXPECT_EQ(found, expected);
}

TEST(CheckContentCommand, ExitCodesAndOneLinePerProblem) {
    ContentTree tree;
    tree.assemble();  // the command wants the pictures as files
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(host::runContentCheck(tree.root().string(), out, err), 0) << out.str();

    tree.editWindow("pop_Clock.txt", [](Json::Value& w) { w["npc_vec"].clear(); });
    tree.editWindow("window_start.txt", [](Json::Value& w) { w["effectFile"] = "nope.wav"; });
    out.str("");
    EXPECT_EQ(host::runContentCheck(tree.root().string(), out, err), 1);
    EXPECT_EQ(out.str(),
              "config/window_start.txt: effectFile: sound \"nope.wav\" is not in sounds/\n"
              "config/pop_Clock.txt: npc_vec: no hotspot 3000004, which the rules name\n");

    EXPECT_EQ(host::runContentCheck((tree.root() / "absent").string(), out, err), 2);
}

TEST(CheckContentCommand, ParsesAsAFlagAndRefusesAScript) {
    host::HostOptionParser parser;
    const auto plain = parser.parse({"--check-content", "--resources", "/tmp/x"});
    ASSERT_TRUE(plain.ok()) << plain.error;
    EXPECT_TRUE(plain.options.checkContent);
    EXPECT_EQ(plain.options.resourcesDir, "/tmp/x");
    EXPECT_FALSE(parser.parse({"--check-content=yes"}).ok());
    EXPECT_FALSE(parser.parse({"--check-content", "--script", "a.txt"}).ok());
}

// The ward's sign stands at (110, 140) from the picture's top left, 260 x 70: in window points
// (y up) from (110, 558) to (370, 628).
TEST(ContentSigns, ABoardOrAPropOverASignIsReported) {
    const struct {
        const char* name;
        std::function<void(ContentTree&)> breakContent;
        const char* expected;
    } cases[] = {
        {"board over the ward's sign",
         [](ContentTree& t) {
             // At x 360 the board spans x 360 to 480 and y 470 to 590. The sign ends at x 370 and
             // starts at y 558, so an overlap of 10 x 32 points is enough to be reported.
             t.editWindow("window_start.txt",
                          [](Json::Value& w) { hotspot(w, 2000005)["myBoarder_x"] = 360; });
         },
         "config/window_start.txt: hotspot 2000005 myBoarder: board (360, 470, 120 x 120) "
         "covers the sign of bg_ward.png at (110, 558, 260 x 70)"},
        {"tile over a sign of the locker",
         [](ContentTree& t) {
             t.editJson("manifest.json", [](Json::Value& manifest) {
                 for (Json::Value& entry : manifest["pictures"])
                     if (entry["file"] == "normal/pop_locker_bg.png") {
                         // The numbers are x and y from the top left, then width and height. In a
                         // picture 560 high the sign's lower edge is at 560 - 40 - 40 = 480, so it
                         // spans x 180 to 280 and y 480 to 520, inside the tile at x 166 to 326
                         // and y 369 to 529.
                         Json::Value sign(Json::arrayValue);
                         for (int v : {180, 40, 100, 40})
                             sign.append(v);
                         entry["sign"] = sign;
                     }
             });
         },
         "config/pop_ZouLangXiangzi.txt: bg_file: PKG1_SCE_4_SL_2_cabinet_1.png at (166, 369, "
         "160 x 160) covers the sign of pop_locker_bg.png at (180, 480, 100 x 40)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentTree tree;
        c.breakContent(tree);
        const std::string report = joined(tree.problems());
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
}

TEST(ContentDrawnBoards, APictureThatShowsNothingWhereItsBoardIsIsReported) {
    ContentTree tree;
    // Has to come before the picture changes below, because it writes each manifest picture and
    // would undo them. The window edit may follow, since config stays in place.
    tree.assemble();
    const fs::path clock = tree.root() / "normal" / "ward_clock_off.png";
    // Transparent: the board shows the wall behind it.
    testing_env::writeSolidPng(clock.string(), 120, 120, {255, 255, 255, 0});
    // Drawn, but with the picture placed beside its board.
    tree.editWindow("window_start.txt", [](Json::Value& w) { hotspot(w, 2000006)["pos_x"] = 200; });
    // Not a picture at all.
    writeBytes(tree.root() / "normal" / "ward_pillow_on.png", pngHeader(170, 80));
    const std::string report = joined(tree.problems());
    EXPECT_NE(report.find("config/window_start.txt: hotspot 2000005 state 7020005 sleepFileName: "
                          "picture \"ward_clock_off.png\" draws 0% of board (500, 470, 120 x 120)"),
              std::string::npos)
        << report;
    // The clock's other picture is still opaque, so the report has to be about the picture of one
    // state and not the whole hotspot.
    EXPECT_EQ(report.find("ward_clock_on.png\" draws"), std::string::npos) << report;
    EXPECT_NE(
        report.find("hotspot 2000006 state 7020006 fileName: picture \"ward_trousers_on.png\" "
                    "draws 0% of board"),
        std::string::npos)
        << report;
    // The pillow's file has a header but no image data: its size can be read and its pixels
    // cannot, which gets a message of its own instead of 0%.
    EXPECT_NE(report.find("hotspot 2000003 state 7020003 fileName: picture \"ward_pillow_on.png\" "
                          "cannot be read as a picture"),
              std::string::npos)
        << report;
}

namespace {

// Words drawn in the art need both languages: a text element of neither language class, or a
// file with more English words than Chinese ones, is reported; lang-none words are not.
TEST(ContentLanguages, WordsDrawnInOneLanguageOnlyAreReported) {
    ContentTree tree;
    writeBytes(tree.root() / "art" / "normal" / "sign.svg",
               "<svg><text class=\"lang-none\">EMBERVALE</text><text>EXIT</text>"
               "<text class=\"lang-en\">HALL</text></svg>");
    writeBytes(
        tree.root() / "art" / "normal" / "door.svg",
        "<svg><text class=\"lang-en\">WC</text>"
        "<text class=\"lang-zh\" display=\"none\">\xe5\x8e\x95\xe6\x89\x80</text><text>5</text>"
        "</svg>");
    EXPECT_EQ(joined(tree.problems()),
              "art/normal/sign.svg: text 'EXIT': words drawn in one language only: give them "
              "the class lang-en and a lang-zh sibling, or lang-none\n"
              "art/normal/sign.svg: text: 1 English and 0 Chinese words drawn\n");
}

}  // namespace

namespace {

// What stands in a room stands on its floor: lifted 90 points, the old patient floats above
// the hall's floor (from 223, that is 768 - 545) in every state and picture. Only a manifest says
// where floors are, so the source tree is checked.
TEST(ContentFloors, AStandingThingAboveTheFloorIsReported) {
    ContentTree tree;
    EXPECT_EQ(joined(tree.problems()), "");
    tree.editWindow("window_hospital.txt", [](Json::Value& w) {
        hotspot(w, 4100009)["myBoarder_y"] = 240;
        hotspot(w, 4100009)["pos_y"] = 390;
    });
    const std::vector<std::string> problems = tree.problems();
    ASSERT_EQ(problems.size(), 6u) << joined(problems);
    EXPECT_EQ(problems[0],
              "config/window_hospital.txt: hotspot 4100009 state 7009091 fileName: "
              "hall_patient_on.png stands at y 240, above the floor of bg_hall.png (y 223 and "
              "below)");
}

}  // namespace
