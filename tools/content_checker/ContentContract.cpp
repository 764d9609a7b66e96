/*
 * Builds the constant tables that say what the content must hold: windows with their hotspots and
 * targets, fixed picture positions, picture names and sizes, sounds, string keys and confirmation
 * boards. Builder functions in the unnamed namespace fill the larger tables, and the
 * ContentContract accessors hand each table out by const reference. The tables refer to one
 * another by plain tag numbers and file names, which the compiler can't match up, so a changed tag
 * or name has to be changed in every table that uses it. Nothing here reads a file or reports a
 * problem.
 */
#include "ContentContract.h"

#include "ContentTags.h"
#include "PropsParser.h"

namespace content_checker {

namespace {

using namespace ContentTags;

// Stands for "no target window" and lies outside the tag numbers, which are positive.
constexpr int kNowhere = -1;
// Gives the trailing bool a name in the table. It must stay in the last place: a bool converts
// silently to int, so kHot in the target's place of passage() would compile as target 1.
constexpr bool kHot = true;

// The values fill HotspotContract by position, so these three helpers depend on the order of its
// fields. A hot hotspot without a target has to spell out kNowhere to reach the last parameter, as
// kNpcPocket does.
HotspotContract stepped(int tag, std::vector<int> order, int target = kNowhere, bool hot = false) {
    return {tag, HotspotRole::Stepped, std::move(order), target, hot};
}

// The target has no default, so a passage that names no window must say kNowhere openly, as
// 2000901 does. The state order stays empty.
HotspotContract passage(int tag, int target, bool hot = false) {
    return {tag, HotspotRole::Passage, {}, target, hot};
}

// A talker has neither states to step through nor a window to lead to, so both are filled in here
// and the table gives just the tag.
HotspotContract talker(int tag, bool hot = false) {
    return {tag, HotspotRole::Talker, {}, kNowhere, hot};
}

// Every window with every hotspot. Order matters in a state list: "advance" moves to the next.
std::vector<WindowContract> buildWindows() {
    // Each row is file, window tag, a flag that is true for the pop_ files and false for the
    // window_ files, then the hotspots. Ways between rooms are written once per direction: 2000402
    // leads from 1000004 to 1000005, and 2000501 leads back. No pop_ row names a target window.
    // kWindTrashCan has an empty hotspot list but still needs its row, since 2000605 leads to it.
    // For kNpcClockBack the order reads kStateClockShut, then kStateClockOpen, then 7000301.
    return {
        {"window_start.txt",
         ContentContract::kStartWindow,
         false,
         {passage(2000001, kNowhere, kHot), passage(2000002, 1000004),
          passage(2000003, kWindPillow), passage(2000004, 1100005), passage(2000005, 1100003),
          passage(2000006, kWindTrousers)}},
        {"window_hospital.txt",
         1000004,
         false,
         {passage(2000401, ContentContract::kStartWindow), passage(2000402, 1000005),
          passage(2000403, 1000006), passage(2000404, 1100001), talker(kNpcOldPatient),
          talker(kNpcNurse, kHot)}},
        {"window_ending.txt", kWindEnding, false, {passage(2000901, kNowhere, kHot)}},
        {"pop_Clock.txt",
         1100003,
         true,
         {stepped(kNpcClockBack, {kStateClockShut, kStateClockOpen, 7000301})}},
        {"pop_Baoi.txt", 1100001, true, {passage(2000101, kNowhere, kHot)}},
        {"pop_Guizi.txt", 1100005, true, {stepped(kNpcDrawer, {7000501, kStateDrawerOpen})}},
        {"pop_Kuzi.txt",
         kWindTrousers,
         true,
         {stepped(kNpcPocket, {7000401, 7000402}, kNowhere, kHot)}},
        {"pop_Zhentou.txt", kWindPillow, true, {passage(2000201, kNowhere, kHot)}},
        {"window_House.txt",
         1000005,
         false,
         {stepped(kNpcClerk, {kStateIdle, kStateClerkAsksFee, kStateClerkRegistered, 7000511}),
          talker(kNpcBoy), passage(2000501, 1000004), passage(2000502, kWindConsulting)}},
        {"window_YiYuan.txt",
         kWindConsulting,
         false,
         {stepped(kNpcDoctor, {kStateIdle, kStateDoctorRegisterFirst, kStateDoctorRegistered,
                               kStateDoctorWantsChicken, kStateDoctorTooSkinny, kStateDoctorNotSure,
                               kStateDoctorTakesIt, 7000711, 7000712}),
          passage(2000701, 1000005)}},
        {"pop_ZouLangChuangHu.txt", 1100008, true, {stepped(kNpcSash, {7000801, kStateSashOpen})}},
        {"pop_ZouLangLaJiTong.txt", kWindTrashCan, true, {}},
        {"pop_ZouLangXiangzi.txt",
         kWindLocker,
         true,
         {stepped(kNpcCabinetTile, {7000721, 7000722})}},
        {"window_Zhoulang.txt",
         1000006,
         false,
         {stepped(kNpcOldLady, {kStateIdle, kStateLadyWantsThree, kStateLadyWantsTwo,
                                kStateLadyWantsOne, kStateLadyGivesLighter, 7000601}),
          passage(2000601, 1000004), passage(2000602, 1000008), passage(2000603, 1000011),
          passage(2000604, 1100008), passage(2000605, kWindTrashCan),
          passage(2000606, kWindLocker)}},
        {"pop_CeSuosShuiguan.txt",
         1100010,
         true,
         {stepped(kNpcTap, {kStateTapOff, kStateTapRunning}), stepped(kNpcValve, {7001001})}},
        {"window_CeSuo.txt",
         1000008,
         false,
         {stepped(kNpcCubicle, {kStateIdle, kStateCubicleWantsPaper, 7000811, 7000812}),
          passage(2000801, kWindWashroomBin), passage(2000802, 1100010),
          passage(2000803, 1000006)}},
        {"pop_CeSuoLaJiTong.txt", kWindWashroomBin, true, {passage(2000951, kNowhere, kHot)}},
        {"window_Mingong.txt",
         1000011,
         false,
         {stepped(kNpcWorker, {kStateIdle, kStateWorkerWantsLight, kStateWorkerSells,
                               kStateWorkerDeal, 7001101}),
          passage(2001101, 1000006)}},
        {"window_EndBaozi.txt",
         kWindGate,
         false,
         {stepped(kNpcGuard,
                  {7001011, kStateGuardLetsThrough, kStateGuardWantsMasks, kStateGuardWantsFare},
                  kWindEnding),
          passage(kNpcGateToHall, 1000004), passage(2001002, kNowhere)}},
    };
}

// Appends nine square placements in three rows of three, spaced by kTileSide so that neighbours
// touch without overlapping.
void addLockerGrid(std::vector<FixedPlacement>& placements) {
    // Cells 0..8 from the top left; cell 8 is the free one and has no tile picture, but the
    // board still needs its room.
    const float side = ContentContract::kTileSide;
    // Cell numbers run along each row: 0 to 2 on top, 3 to 5 in the middle, 6 to 8 at the bottom.
    for (int cell = 0; cell < 9; ++cell) {
        // The remainder gives the column and the integer quotient the row; y falls as the row
        // grows. Cell 5 has column 2 and row 1, so its centre is (246 + 2 * side, 449 - side). The
        // division must happen in int, before the cast, or cells of one row would get different
        // heights.
        const engine::Vec2 centre(246.f + side * static_cast<float>(cell % 3),
                                  449.f - side * static_cast<float>(cell / 3));
        // Picture numbers start at 1 and cells at 0, so cell 3 shows cabinet_4. The free cell gets
        // an empty name, which users of the table must expect.
        const std::string picture =
            cell < 8 ? "PKG1_SCE_4_SL_2_cabinet_" + std::to_string(cell + 1) + ".png" : "";
        // The size is written out because the free cell has no picture to take one from. The other
        // placements leave theirs empty.
        placements.push_back({kWindLocker, picture, centre, {side, side}});
    }
}

// Appends eleven placements: the ring, then ten pieces of rubbish.
void addTrashCan(std::vector<FixedPlacement>& placements) {
    // The position in this array decides the picture: the first point belongs to rubbish_1 and the
    // third, {395, 352}, to rubbish_3. Reordering the points would move the pieces, and an added
    // point calls for a rubbish_11 picture.
    static const engine::Vec2 rubbish[] = {{447, 106}, {271, 367}, {395, 352}, {301, 286},
                                           {373, 260}, {317, 165}, {461, 236}, {233, 245},
                                           {492, 345}, {537, 242}};
    placements.push_back({kWindTrashCan, "PKG1_SCE_4_SL_1_ring.png", {354, 260}, {}});
    int piece = 1;
    for (const engine::Vec2& point : rubbish) {
        // The post-increment puts the current number into the name and then raises it, so it must
        // happen once per point.
        placements.push_back({kWindTrashCan,
                              "PKG1_SCE_4_SL_1_rubbish_" + std::to_string(piece++) + ".png",
                              point,
                              {}});
    }
}

// Ten single placements come first, then nine locker cells and eleven entries for the trash can,
// 30 in all. A window may appear many times: kWindLocker has three entries here besides its grid.
std::vector<FixedPlacement> buildPlacements() {
    std::vector<FixedPlacement> placements = {
        {kWindPillow, "PKG1_SCE_2_SL_1_mask.png", {370, 277}, {}},
        {kWindTrousers, "PKG1_SCE_2_SL_4_mask.png", {360, 329}, {}},
        {1100005, "PKG1_SCE_2_SL_2_wanglaoji.png", {282, 339}, {}},
        {1100005, "PKG1_SCE_2_SL_2_screwdriver.png", {382, 289}, {}},
        {1100003, "PKG1_SCE_2_SL_3_RMB_5.png", {237, 421}, {}},
        {1100008, "PKG1_SCE_4_SL_3_key.png", {448, 68}, {}},
        {kWindWashroomBin, "PKG1_SCE_6_SL_1_RMB_10.png", {408, 392}, {}},
        {kWindLocker, "PKG1_SCE_4_SL_2_cabinet_4_inside.png", {246, 289}, {}},
        {kWindLocker, "PKG1_SCE_4_SL_2_cabinet_4_door.png", {105, 267}, {}},
        {kWindLocker, "PKG1_SCE_4_SL_2_bumf.png", {238, 253}, {}},
    };
    addLockerGrid(placements);
    addTrashCan(placements);
    return placements;
}

// Takes stems without the extension: "home" adds home.png and home_select.png. A stem ending in
// ".png" would yield a doubled extension.
void addSelectable(std::vector<std::string>& pictures, std::initializer_list<const char*> stems) {
    for (const char* stem : stems) {
        pictures.push_back(std::string(stem) + ".png");
        pictures.push_back(std::string(stem) + "_select.png");
    }
}

// Lists names by hand, then adds the picture of every row in kPropsKinds, so a new item kind is
// covered without an edit here. Duplicates are not removed: two kinds sharing a picture would list
// it twice.
std::vector<std::string> buildCodePictures() {
    std::vector<std::string> pictures = {// Bars, boards, menus and the loading screen.
                                         "BG_overlap.png",
                                         "click.png",
                                         ContentContract::kMessageBarPicture,
                                         ContentContract::kInventoryBarPicture,
                                         "packsack.png",
                                         "packsack_select.png",
                                         "prop_board.png",
                                         "prop_board_available.png",
                                         "prop_board_yes.png",
                                         "prop_board_yes_select.png",
                                         "exit_board.png",
                                         "resume_board.png",
                                         "evaluate_board.png",
                                         "main_bg.png",
                                         "main_progress_bar_bg.png",
                                         "progress_bar.png",
                                         "progress_bar_border.png",
                                         "game_in_loading_clock_board.png",
                                         "game_in_loading_clock_time.png",
                                         "game_in_loading_clock_needle1.png",
                                         "game_in_loading_clock_needle2.png",
                                         "game_in_loading_clock_cover.png",
                                         "game_in_loading_loading1.png",
                                         "game_in_loading_loading2.png",
                                         "game_in_loading_loading3.png"};
    // The inventory pictures of the item kinds.
    for (const PropsKindRow& kind : kPropsKinds)
        pictures.push_back(kind.picture);
    // These 14 stems give 28 names.
    addSelectable(pictures,
                  {"restart", "exit", "home", "message_log", "exit_word_yes", "exit_word_no",
                   "resume_word_yes", "resume_word_no", "evaluate_word_yes", "evaluate_word_never",
                   "main_play", "main_continue", "main_set", "main_share"});
    return pictures;
}

// A picture and its "_select" twin, of one size each.
void addSizedPairs(std::vector<SizedPicture>& pictures, std::initializer_list<const char*> stems,
                   engine::Size size) {
    // Both twins get the same size: "packsack" with {90, 90} adds packsack.png and
    // packsack_select.png at 90 by 90.
    for (const char* stem : stems) {
        pictures.push_back({std::string(stem) + ".png", size});
        pictures.push_back({std::string(stem) + "_select.png", size});
    }
}

// The sizes the layout formulas of the bars, boards and loading screen are written for.
std::vector<SizedPicture> buildSizedCodePictures() {
    // Every name in this table is also in buildCodePictures(), but not the reverse: the clock
    // pictures, message_log and the item pictures, for example, have no size here. A picture added
    // here should be added there too.
    std::vector<SizedPicture> pictures = {
        {"BG_overlap.png", {1500, 768}},
        {"click.png", {48, 48}},
        {ContentContract::kMessageBarPicture, {1400, 90}},
        {ContentContract::kInventoryBarPicture, {1400, 120}},
        {"prop_board.png", {420, 360}},
        {"prop_board_available.png", {420, 360}},
        {"exit_board.png", {450, 300}},
        {"resume_board.png", {450, 300}},
        {"evaluate_board.png", {450, 300}},
        {"main_bg.png", {1024, 768}},
        {"main_progress_bar_bg.png", {1024, 768}},
        {"progress_bar.png", {600, 30}},
        {"progress_bar_border.png", {600, 30}},
    };
    // A single stem still needs its own braces, because the parameter is an initializer_list.
    addSizedPairs(pictures, {"packsack"}, {90, 90});
    addSizedPairs(pictures, {"prop_board_yes"}, {160, 60});
    addSizedPairs(pictures, {"restart", "exit", "home"}, {50, 50});
    // The words of the three confirmation boards share one size, so changing it affects all six
    // pairs.
    addSizedPairs(pictures,
                  {"exit_word_yes", "exit_word_no", "resume_word_yes", "resume_word_no",
                   "evaluate_word_yes", "evaluate_word_never"},
                  {160, 60});
    return pictures;
}

}  // namespace

// The table is built on the first call and kept until the program ends, so the reference stays
// valid and later calls cost nothing. The language makes this first build thread-safe. The other
// accessors work the same way.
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

const std::vector<SizedPicture>& ContentContract::sizedCodePictures() {
    static const std::vector<SizedPicture> table = buildSizedCodePictures();
    return table;
}

// The keys mix spelling styles, such as banlangen_first beside addBanlangen. They are plain
// strings, so case and underscores count.
const std::vector<std::string>& ContentContract::stringKeys() {
    static const std::vector<std::string> keys = {
        "needKey",      "guiziNotOK", "guiziOK",     "addWater",   "banlangen_first",
        "addBanlangen", "canDrink",   "xianJiaShui", "masksFirst", "noWayBack"};
    return keys;
}

// Some file names contain spaces, which are part of the name.
const std::vector<std::string>& ContentContract::codeSounds() {
    static const std::vector<std::string> sounds = {
        "bus.wav",       "chou ti.wav",    "clock bird.wav",  "newspaper.wav", "pull door.wav",
        "motor.wav",     "cock.wav",       "drink.wav",       "find.wav",      "full water.wav",
        "open door.wav", "open door2.wav", "open window.wav", "toilet.wav",    "woman scream.wav",
        "ding.wav",      "button.wav"};
    return sounds;
}

// Each row is window, hotspot, sound. The window and hotspot pairs match rows of windows(), except
// the gate's, which has 0 in place of a hotspot tag. Every sound here is also in codeSounds(), so
// a renamed file needs both lists changed.
const std::vector<StorySound>& ContentContract::storySounds() {
    static const std::vector<StorySound> sounds = {
        {1100005, kNpcDrawer, "chou ti.wav"}, {1100008, kNpcSash, "open window.wav"},
        {1100010, kNpcTap, "full water.wav"}, {1000011, kNpcWorker, "cock.wav"},
        {1000008, kNpcCubicle, "toilet.wav"}, {kWindGate, 0, "bus.wav"}};
    return sounds;
}

// Keyed by hotspot tag, with states taken from that hotspot's order in windows(). A list may cover
// part of the order, as with four of the nine states of kNpcDoctor, or all of it, as with kNpcTap.
// Read each list as a set: kNpcTap's is not in stepping order. A hotspot with nothing to list,
// such as kNpcGuard, has no key, so look it up with find(), since at() would throw.
const std::map<int, std::vector<int>>& ContentContract::notNeededStates() {
    static const std::map<int, std::vector<int>> states = {
        {kNpcClockBack, {kStateClockShut}},
        {kNpcClerk, {kStateClerkAsksFee, kStateClerkRegistered}},
        {kNpcWorker, {kStateWorkerWantsLight, kStateWorkerSells, kStateWorkerDeal}},
        {kNpcOldLady,
         {kStateLadyWantsThree, kStateLadyWantsTwo, kStateLadyWantsOne, kStateLadyGivesLighter}},
        {kNpcCubicle, {kStateCubicleWantsPaper}},
        {kNpcDoctor,
         {kStateDoctorWantsChicken, kStateDoctorTooSkinny, kStateDoctorNotSure,
          kStateDoctorTakesIt}},
        {kNpcCabinetTile, {7000721, 7000722}},
        {kNpcTap, {kStateTapRunning, kStateTapOff}},
    };
    return states;
}

// Drinking the warmed remedy swaps straight to the gate.
const std::vector<int>& ContentContract::ruleTargets() {
    // No hotspot in windows() names kWindGate as its target, so following that table's targets
    // alone would never lead to window_EndBaozi.txt.
    static const std::vector<int> targets = {kWindGate};
    return targets;
}

// Maps each board to its two answer pictures, the "yes" word first. Only the plain pictures are
// named; their "_select" twins have the same size in sizedCodePictures(), 160 by 60 on a board of
// 450 by 300.
const std::map<std::string, std::vector<std::string>>& ContentContract::confirmationBoards() {
    static const std::map<std::string, std::vector<std::string>> boards = {
        {"exit_board.png", {"exit_word_yes.png", "exit_word_no.png"}},
        {"resume_board.png", {"resume_word_yes.png", "resume_word_no.png"}},
        {"evaluate_board.png", {"evaluate_word_yes.png", "evaluate_word_never.png"}},
    };
    return boards;
}

}  // namespace content_checker
