#include "ContentContract.h"

namespace content_checker {

namespace {

// The hotspots whose state lists the rules walk. Order matters: "advance" moves to the next one.
std::vector<WindowContract> buildWindows() {
    return {
        {"window_start.txt",
         1000003,
         false,
         {{2000001, {}},
          {2000002, {}},
          {2000003, {}},
          {2000004, {}},
          {2000005, {}},
          {2000006, {}}}},
        {"window_hospital.txt",
         1000004,
         false,
         {{2000401, {}},
          {2000402, {}},
          {2000403, {}},
          {2000404, {}},
          {4100009, {}},
          {4100010, {}}}},
        {"window_ending.txt", 1000009, false, {{2000901, {}}}},
        {"pop_Clock.txt", 1100003, true, {{3000004, {5000026, 5000025, 7000301}}}},
        {"pop_Baoi.txt", 1100001, true, {{2000101, {}}}},
        {"pop_Guizi.txt", 1100005, true, {{3000003, {7000501, 5000001}}}},
        {"pop_Kuzi.txt", 1100004, true, {{3000005, {7000401, 7000402}}}},
        {"pop_Zhentou.txt", 1100002, true, {{2000201, {}}}},
        {"window_House.txt",
         1000005,
         false,
         {{4000001, {6000001, 5000009, 5000010, 7000511}},
          {4100011, {}},
          {2000501, {}},
          {2000502, {}}}},
        {"window_YiYuan.txt",
         1000007,
         false,
         {{4000005,
           {6000001, 5000005, 6000002, 5000006, 50000061, 50000062, 50000063, 7000711, 7000712}},
          {2000701, {}}}},
        {"pop_ZouLangChuangHu.txt", 1100008, true, {{3000006, {7000801, 5000023}}}},
        {"pop_ZouLangLaJiTong.txt", 1100006, true, {}},
        {"pop_ZouLangXiangzi.txt", 1100007, true, {{4000007, {7000721, 7000722}}}},
        {"window_Zhoulang.txt",
         1000006,
         false,
         {{4000003, {6000001, 5000015, 5000016, 5000017, 5000018, 7000601}},
          {2000601, {}},
          {2000602, {}},
          {2000603, {}},
          {2000604, {}},
          {2000605, {}},
          {2000606, {}}}},
        {"pop_CeSuosShuiguan.txt",
         1100010,
         true,
         {{4000008, {5000012, 5000011}}, {4000009, {7001001}}}},
        {"window_CeSuo.txt",
         1000008,
         false,
         {{4000004, {6000001, 5000007, 7000811, 7000812}},
          {2000801, {}},
          {2000802, {}},
          {2000803, {}}}},
        {"pop_CeSuoLaJiTong.txt", 1100009, true, {{2000951, {}}}},
        {"window_Mingong.txt",
         1000011,
         false,
         {{4000002, {6000001, 5000019, 5000021, 5000022, 7001101}}, {2001101, {}}}},
        {"window_EndBaozi.txt",
         1000010,
         false,
         {{4100001, {7001011, 5000027, 5000028, 5000029}}, {2001001, {}}, {2001002, {}}}},
    };
}

constexpr float kTileSide = 160.f;
constexpr int kLockerWindow = 1100007;
constexpr int kTrashWindow = 1100006;

void addLockerGrid(std::vector<FixedPlacement>& placements) {
    // Cells 0..8 from the top left; cell 8 is the free one and has no tile picture, but the
    // board still needs its room.
    for (int cell = 0; cell < 9; ++cell) {
        const engine::Vec2 centre(246.f + kTileSide * static_cast<float>(cell % 3),
                                  449.f - kTileSide * static_cast<float>(cell / 3));
        const std::string picture =
            cell < 8 ? "PKG1_SCE_4_SL_2_cabinet_" + std::to_string(cell + 1) + ".png" : "";
        placements.push_back({kLockerWindow, picture, centre, {kTileSide, kTileSide}});
    }
}

void addTrashCan(std::vector<FixedPlacement>& placements) {
    static const engine::Vec2 rubbish[] = {{447, 106}, {271, 367}, {395, 352}, {301, 286},
                                           {373, 260}, {317, 165}, {461, 236}, {233, 245},
                                           {492, 345}, {537, 242}};
    placements.push_back({kTrashWindow, "PKG1_SCE_4_SL_1_ring.png", {354, 260}, {}});
    int piece = 1;
    for (const engine::Vec2& point : rubbish) {
        placements.push_back({kTrashWindow,
                              "PKG1_SCE_4_SL_1_rubbish_" + std::to_string(piece++) + ".png",
                              point,
                              {}});
    }
}

std::vector<FixedPlacement> buildPlacements() {
    std::vector<FixedPlacement> placements = {
        {1100002, "PKG1_SCE_2_SL_1_mask.png", {370, 277}, {}},
        {1100004, "PKG1_SCE_2_SL_4_mask.png", {360, 329}, {}},
        {1100005, "PKG1_SCE_2_SL_2_wanglaoji.png", {282, 339}, {}},
        {1100005, "PKG1_SCE_2_SL_2_screwdriver.png", {382, 289}, {}},
        {1100003, "PKG1_SCE_2_SL_3_RMB_5.png", {237, 421}, {}},
        {1100008, "PKG1_SCE_4_SL_3_key.png", {448, 68}, {}},
        {1100009, "PKG1_SCE_6_SL_1_RMB_10.png", {408, 392}, {}},
        {kLockerWindow, "PKG1_SCE_4_SL_2_cabinet_4_inside.png", {246, 289}, {}},
        {kLockerWindow, "PKG1_SCE_4_SL_2_cabinet_4_door.png", {105, 267}, {}},
        {kLockerWindow, "PKG1_SCE_4_SL_2_bumf.png", {238, 253}, {}},
    };
    addLockerGrid(placements);
    addTrashCan(placements);
    return placements;
}

void addSelectable(std::vector<std::string>& pictures, std::initializer_list<const char*> stems) {
    for (const char* stem : stems) {
        pictures.push_back(std::string(stem) + ".png");
        pictures.push_back(std::string(stem) + "_select.png");
    }
}

std::vector<std::string> buildCodePictures() {
    std::vector<std::string> pictures = {
        // Inventory pictures of the item kinds.
        "PKG1_prop_mask_get.png", "PKG1_prop_RMB_5_get.png", "PKG1_prop_RMB_10_get.png",
        "PKG1_prop_screwdriver_get.png", "PKG1_prop_lighter_get.png", "PKG1_prop_key_get.png",
        "PKG1_prop_wanglaoji_get_ACT1.png", "PKG1_prop_wanglaoji_get_ACT2.png",
        "PKG1_prop_wanglaoji_get_ACT3.png", "PKG1_prop_pull_tab_get.png", "PKG1_prop_bumf_get.png",
        "PKG1_prop_ring_get.png", "PKG1_prop_banlangen_get.png", "PKG1_prop_chicken_get.png",
        "PKG1_prop_mask_kuzi_get.png", "PKG1_prop_wanglaoji_get_banlangen.png",
        "PKG1_prop_wanglaoji_get_water.png", "PKG1_prop_ring_rubbish_get.png",
        // Bars, boards, menus and the loading screen.
        "BG_overlap.png", "click.png", "dialog_frame.png", ContentContract::kInventoryBarPicture,
        "packsack.png", "packsack_select.png", "prop_board.png", "prop_board_available.png",
        "prop_board_yes.png", "prop_board_yes_select.png", "exit_board.png", "resume_board.png",
        "evaluate_board.png", "main_bg.png", "main_progress_bar_bg.png", "progress_bar.png",
        "progress_bar_border.png", "game_in_loading_clock_board.png",
        "game_in_loading_clock_time.png", "game_in_loading_clock_needle1.png",
        "game_in_loading_clock_needle2.png", "game_in_loading_clock_cover.png",
        "game_in_loading_loading1.png", "game_in_loading_loading2.png",
        "game_in_loading_loading3.png"};
    addSelectable(pictures,
                  {"restart", "exit", "home", "message_log", "exit_word_yes", "exit_word_no",
                   "resume_word_yes", "resume_word_no", "evaluate_word_yes", "evaluate_word_never",
                   "main_play", "main_continue", "main_set", "main_share"});
    return pictures;
}

}  // namespace

const std::vector<WindowContract>& ContentContract::windows() {
    static const std::vector<WindowContract> table = buildWindows();
    return table;
}

const std::vector<FixedPlacement>& ContentContract::fixedPlacements() {
    static const std::vector<FixedPlacement> table = buildPlacements();
    return table;
}

const std::vector<std::string>& ContentContract::codePictures() {
    static const std::vector<std::string> table = buildCodePictures();
    return table;
}

const std::vector<std::string>& ContentContract::stringKeys() {
    static const std::vector<std::string> keys = {
        "needKey",      "guiziNotOK", "guiziOK",     "addWater",   "banlangen_first",
        "addBanlangen", "canDrink",   "xianJiaShui", "masksFirst", "noWayBack"};
    return keys;
}

}  // namespace content_checker
