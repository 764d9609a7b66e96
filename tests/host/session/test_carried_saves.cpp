/*
 * Checks the save files that travel inside a recording as text lines. Bytes are encoded and
 * decoded, then a script holding good and bad save lines is read, and the files accepted from it
 * are written into a data folder and read back from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/session/CarriedSaves.h"

namespace {

namespace fs = std::filesystem;
using host::CarriedSaves;

TEST(CarriedSaves, EveryByteSurvivesTheRecording) {
    // Lengths 0 to 3 cover every remainder of a division by three. The last string starts with a
    // zero byte, so its length of 5 is given explicitly.
    for (const std::string& bytes :
         {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
          std::string("{\"needReCover\" : true}\n"), std::string("\0\xff\x80 \n", 5)}) {
        std::string back;
        ASSERT_TRUE(CarriedSaves::decode(CarriedSaves::encode(bytes), back));
        EXPECT_EQ(back, bytes);
    }
    std::string ignored;
    EXPECT_FALSE(CarriedSaves::decode("abc", ignored));
    EXPECT_FALSE(CarriedSaves::decode("ab=c", ignored));
    EXPECT_FALSE(CarriedSaves::decode("a*bc", ignored));
}

// A recording is outside input: only files of the game's own folders are taken, and a line
// that is not one is reported with its line number.
TEST(CarriedSaves, OnlyTheGamesOwnFilesAreRead) {
    const fs::path dir = fs::temp_directory_path() / "embervale_carried_saves_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string good =
        CarriedSaves::lines({{"temp/recover.txt", "{}"}, {"infor/infor.txt", "first"}});
    std::ofstream(dir / "script.txt") << "wait 1\n"
                                      << good << "#@save ../outside.txt e30=\n"
                                      << "#@save /etc/x e30=\n"
                                      << "#@save temp/../../x e30=\n"
                                      << "#@save recordings/x e30=\n"
                                      << "#@save temp/bad ***\n";
    std::vector<std::string> problems;
    const auto files = CarriedSaves::read((dir / "script.txt").string(), problems);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].relative, "temp/recover.txt");
    EXPECT_EQ(files[0].content, "{}");
    EXPECT_EQ(files[1].content, "first");
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_NE(problems[0].find("script.txt:4:"), std::string::npos) << problems[0];

    const fs::path data = dir / "data";
    // The folder does not exist yet, which counts as holding no game files; write creates what it
    // needs.
    EXPECT_FALSE(CarriedSaves::holdsGameFiles(data.string()));
    std::string error;
    ASSERT_TRUE(CarriedSaves::write(data.string(), files, error)) << error;
    EXPECT_TRUE(CarriedSaves::holdsGameFiles(data.string()));
    std::ifstream in(data / "infor" / "infor.txt");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "first");
    fs::remove_all(dir);
}

}  // namespace
