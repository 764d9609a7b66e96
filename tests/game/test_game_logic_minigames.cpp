// The trash can and the locker close-ups, driven by the window layer's touch handlers.

#include "GameRecover.h"
#include "JsonReading.h"
#include "test_game_logic_fixture.h"

namespace {

using namespace rules_test;
using engine::Vec2;

// ---------------------------------------------------------------- the trash can

// Rubbish pictures are 80 x 60 except piece 5 (100 x 80), which covers the 40 x 40 ring at
// (354, 260); the can's background is 720 x 560.
const Vec2 kRing{354.f, 260.f};
// Where piece 1 lies when the can is opened. A touch here must hit that piece, which the drag
// tests assert before they move it.
const Vec2 kPieceOne{447.f, 106.f};

// Opens the can before each test, so the list of pieces is filled when the body starts.
class TrashCanTest : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        layer = show(1100006);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can use the
        // layer without checking it again.
        ASSERT_NE(layer, nullptr);
    }
    // Drags what lies at `from` to `to` (both on the can's background).
    void drag(Vec2 from, Vec2 to) {
        // A whole gesture, sent through the layer as a real touch would be. The piece is centred
        // on the finger and not held by the spot where it was touched: taken at (354, 260), piece
        // 5 ends with its centre exactly on the target.
        layer->kroTouchesBegan(onScreen(layer, from));
        layer->kroTouchesMoved(onScreen(layer, to));
        layer->kroTouchesEnded(onScreen(layer, to));
    }
    // Counts every effect played since the audio record was last cleared, whichever sound it was,
    // so clear() has to come first.
    int findSounds() { return static_cast<int>(env.audio().callsNamed("playEffect").size()); }
    // Pieces are numbered from 1 and the list from 0, so piece 5 is at index 4. The ring comes
    // after the ten pieces, so the numbers stay right when it is gone.
    engine::Sprite* piece(int number) {
        return static_cast<engine::Sprite*>(logic()->getTrashList().at(number - 1));
    }

    PopupLayer* layer = nullptr;
};

TEST_F(TrashCanTest, TenPiecesLieOverTheRingWhichIsHitLast) {
    const auto& list = logic()->getTrashList();
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list.at(10), logic()->getRingSprite());
    EXPECT_EQ(piece(1)->getPosition(), kPieceOne);
    EXPECT_EQ(piece(10)->getPosition(), Vec2(537.f, 242.f));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.at(i)->getParent(), layer->getPopBase());
    // The ring in the list is the same sprite as the prop the layer created, and not a second
    // picture of it.
    EXPECT_EQ(logic()->getRingSprite(), layer->getCreatedProps(Props_Ring_Rubbish));
}

// The handlers are called directly here, to see their answers. (650, 520) is inside the 720 x 560
// background but on no piece; (20, 20) is a point on the screen outside the can and must neither
// be answered nor add a second sound.
TEST_F(TrashCanTest, TouchInsideTheCanSearchesEvenWithoutRubbishOutsideItIsLeftAlone) {
    env.audio().clear();
    EXPECT_TRUE(logic()->onClickBegin(layer, onScreen(layer, {650.f, 520.f}), wind(1100006)));
    EXPECT_EQ(logic()->getDraggedTrash(), nullptr);
    EXPECT_EQ(env.audio().callTexts(),
              std::vector<std::string>{"playEffect(sounds/find.wav,false)"});
    EXPECT_FALSE(logic()->onClickBegin(layer, {20.f, 20.f}, wind(1100006)));
    EXPECT_EQ(findSounds(), 1);
    EXPECT_FALSE(logic()->onClickMoved(layer, {30.f, 30.f}, wind(1100006)));
}

struct DragCase {
    const char* name;
    Vec2 to;  // on the background
    // Where the centre of the piece ends up. Half of its 80 x 60 has to fit inside 720 x 560, so x
    // stays within 40 to 680 and y within 30 to 530: a drag to (300, 559) stops at (300, 530).
    Vec2 expected;
};

class TrashDragTest : public TrashCanTest, public ::testing::WithParamInterface<DragCase> {};

// The position is read during the move, before the touch ends. Ending the touch must let go of the
// piece even when the finger is outside the can.
TEST_P(TrashDragTest, PieceStaysWithinTheCan) {
    layer->kroTouchesBegan(onScreen(layer, kPieceOne));
    ASSERT_EQ(logic()->getDraggedTrash(), piece(1));
    layer->kroTouchesMoved(onScreen(layer, GetParam().to));
    EXPECT_EQ(piece(1)->getPosition(), GetParam().expected);
    layer->kroTouchesEnded(onScreen(layer, GetParam().to));
    EXPECT_EQ(logic()->getDraggedTrash(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Points, TrashDragTest,
    ::testing::Values(DragCase{"inside", {200.f, 300.f}, {200.f, 300.f}},
                      DragCase{"past_bottom_left", {-500.f, -400.f}, {40.f, 30.f}},
                      DragCase{"past_top_right", {2000.f, 1500.f}, {680.f, 530.f}},
                      DragCase{"on_the_left_edge", {10.f, 300.f}, {40.f, 300.f}},
                      DragCase{"past_the_top", {300.f, 559.f}, {300.f, 530.f}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// Piece 5, 100 x 80 around (373, 260), spans x 323 to 423 and y 220 to 300. The ring spans 334 to
// 374 and 240 to 280, so it is fully covered and the first click must not take it. Moved to (620,
// 480), the piece starts at x 570, well clear of the ring.
TEST_F(TrashCanTest, RingIsTakenOnlyOnceNoRubbishCoversIt) {
    layer->kroClick(onScreen(layer, kRing));
    EXPECT_FALSE(bar()->isPropsPickedUp(Props_Ring_Rubbish));

    drag(kRing, {620.f, 480.f});  // piece 5 lay on top
    EXPECT_EQ(piece(5)->getPosition(), Vec2(620.f, 480.f));
    layer->kroClick(onScreen(layer, kRing));
    EXPECT_TRUE(bar()->isPropsPickedUp(Props_Ring_Rubbish));
    EXPECT_FALSE(logic()->getTrashList().contains(logic()->getRingSprite()));
}

// True tells the layer that the tap has been dealt with, whether it hit a piece or nothing at all.
TEST_F(TrashCanTest, TapOnRubbishOrEmptyCanIsSwallowedWhileTheRingLies) {
    EXPECT_TRUE(logic()->onClicked(layer, onScreen(layer, kPieceOne), wind(1100006)));
    EXPECT_TRUE(logic()->onClicked(layer, onScreen(layer, {650.f, 520.f}), wind(1100006)));
}

TEST_F(TrashCanTest, ComingBackPutsTheRubbishBackAndTheTakenRingStaysGone) {
    drag(kRing, {620.f, 480.f});
    layer->kroClick(onScreen(layer, kRing));
    ASSERT_TRUE(bar()->isPropsPickedUp(Props_Ring_Rubbish));

    // The window is built anew, so the fixture's pointer has to follow it; piece() and onScreen()
    // are then used with the new layer.
    layer = show(1100006);
    EXPECT_EQ(logic()->getRingSprite(), nullptr);
    // Ten and not eleven: without the ring, only the rubbish is listed. Piece 5 is back at (373,
    // 260), although it was left at (620, 480).
    ASSERT_EQ(logic()->getTrashList().size(), 10u);
    EXPECT_EQ(piece(5)->getPosition(), Vec2(373.f, 260.f));
    EXPECT_EQ(piece(5)->getParent(), layer->getPopBase());
    // With the ring gone a tap on no rubbish goes on to the layer; rubbish still swallows it.
    EXPECT_FALSE(logic()->onClicked(layer, onScreen(layer, {650.f, 520.f}), wind(1100006)));
    EXPECT_TRUE(logic()->onClicked(layer, onScreen(layer, kPieceOne), wind(1100006)));
}

// SetUp() has already opened the can, so the handlers must go by the window they are given and not
// by what was laid out last. One point is in the middle of the screen and one in its corner.
TEST_F(TrashCanTest, TouchesInOtherWindowsAreNotTheRulesBusiness) {
    PopupLayer* pillow = show(1100002);
    for (Vec2 point : {Vec2(512.f, 384.f), Vec2(10.f, 10.f)}) {
        EXPECT_FALSE(logic()->onClickBegin(pillow, point, wind(1100002)));
        EXPECT_FALSE(logic()->onClickMoved(pillow, point, wind(1100002)));
        EXPECT_FALSE(logic()->onClickEnd(pillow, point, wind(1100002)));
        EXPECT_FALSE(logic()->onClicked(pillow, point, wind(1100002)));
    }
}

// ---------------------------------------------------------------- the locker

class LockerTest : public RulesTest {
  protected:
    PopupLayer* showLocker() {
        PopupLayer* layer = show(1100007);
        // The helpers below read the board through this pointer, so a test has to open the locker
        // before it uses them.
        board = &logic()->getChessboard();
        return layer;
    }
    // Taps the tile on a cell of the board.
    void tapCell(PopupLayer* layer, int cell) {
        layer->kroClick(onScreen(layer, Chessboard::getGridPos(cell)));
    }
    // Solves the scramble by tapping, letting each slide end before the next tap.
    void solveByTapping(PopupLayer* layer) {
        // The route is worked out once, from the layout before the first tap, so it is right only
        // if each tap moves its tile. That is why every slide is given its full time and a little
        // more.
        for (int cell : shortestSolution(layoutOf(*board))) {
            tapCell(layer, cell);
            env.runFor(Chessboard::kMoveSeconds + 0.05f);
        }
    }
    void dropKey(PopupLayer* layer) {
        // Cell 4 is where the cabinet tile lies on a solved board. The answer goes into a field
        // for the test to check.
        keyAnswer = layer->dragedToMe(onScreen(layer, Chessboard::getGridPos(4)), give(Props_Key));
    }

    // Saves as the game does going to the background, then resumes the save as the next start
    // does, with nothing of this game left in the rules; returns the locker shown again.
    PopupLayer* saveAndResume() {
        // The order matters: the save is written while the game is still there, then the game is
        // emptied, and only then is the file read and resumed. A value that is right afterwards
        // can therefore have come only from the file.
        GameRecover* recover = GameRecover::getRecover();
        EXPECT_TRUE(recover->dumpRecoverFile());
        director()->clearAllBufferData();
        // getChessboard() returns a reference, so this overwrites the board of the rules
        // themselves and no tile can keep its old cell.
        logic()->getChessboard() = Chessboard();
        EXPECT_TRUE(recover->initRecoverData());
        EXPECT_TRUE(recover->needRecover());
        EXPECT_TRUE(recover->recover(false));
        env.runFrames(2);
        board = &logic()->getChessboard();
        // Null when no popup stands under the tag, so callers that use the layer assert it first.
        return dynamic_cast<PopupLayer*>(
            director()->getScene()->getChildByTag(PopupLayer::kPopupTag));
    }
    static Json::Value cellsJson(std::initializer_list<int> cells) {
        Json::Value array(Json::arrayValue);
        for (int cell : cells)
            array.append(cell);
        return array;
    }
    // Reads the file that a dump has written, so it is of use only after saveAndResume() or
    // another dump.
    Json::Value savedRecover() {
        Json::Value root;
        EXPECT_TRUE(JsonReading::parse(env.readWritableFile("temp/recover.txt"), root));
        return root;
    }
    // The index i is the tile and its id is the cell it lies on. Checking the parent as well as
    // the position catches a board whose cells were restored but whose sprites still belong to an
    // earlier window.
    void expectTilesShownOnTheirCells(PopupLayer* layer) {
        EXPECT_EQ(board->getBoardNode(), layer->getPopBase());
        for (int i = 0; i < Chessboard::kTileCount; ++i) {
            ASSERT_NE(board->getItem(i).sprite, nullptr);
            EXPECT_EQ(board->getItem(i).sprite->getParent(), layer->getPopBase());
            EXPECT_EQ(board->getItem(i).sprite->getPosition(),
                      Chessboard::getGridPos(board->getItem(i).id));
        }
    }

    Chessboard* board = nullptr;
    // Stays false until dropKey() has been called.
    bool keyAnswer = false;
};

TEST_F(LockerTest, FirstVisitLaysOutTheScrambleWithTheCabinetShut) {
    PopupLayer* layer = showLocker();
    // Entry n is the tile on cell n, with 0 for the gap; entry 0 belongs to no cell. Tile 7 is
    // therefore on cell 1 and the gap is on cell 6.
    EXPECT_EQ(layoutOf(*board), (Layout{0, 7, 6, 2, 5, 3, 0, 1, 4, 8}));
    EXPECT_EQ(board->getBoardNode(), layer->getPopBase());
    ASSERT_NE(logic()->getLockerInside(), nullptr);
    ASSERT_NE(logic()->getLockerDoor(), nullptr);
    EXPECT_FALSE(logic()->getLockerInside()->isVisible());
    EXPECT_FALSE(logic()->getLockerDoor()->isVisible());
    EXPECT_EQ(logic()->getLockerInside()->getPosition(), Vec2(246.f, 289.f));
    EXPECT_EQ(logic()->getLockerDoor()->getPosition(), Vec2(105.f, 267.f));
    EXPECT_FALSE(placed(layer, Props_Paper));
}

// Cells run from 1 to 9, row by row. The gap starts on 6, so the tile on 5 slides over and says
// nothing. The gap is then on 5, which cell 1 does not touch, so that tap is refused with a
// message.
TEST_F(LockerTest, TapsMoveTilesNextToTheGapAndRefuseOthers) {
    PopupLayer* layer = showLocker();
    testing_env::markMessageBar();
    tapCell(layer, 5);
    EXPECT_EQ(board->getSpaceGridId(), 5);
    EXPECT_EQ(message(), "-");
    tapCell(layer, 1);
    EXPECT_EQ(message(), stringOf("guiziNotOK"));
    EXPECT_EQ(board->getSpaceGridId(), 5);
    // A tap on no tile is still the locker's.
    EXPECT_TRUE(logic()->onClicked(layer, onScreen(layer, {700.f, 20.f}), wind(1100007)));
}

TEST_F(LockerTest, SolvedBoardAnnouncesItselfAndTheCabinetTileWantsTheKey) {
    PopupLayer* layer = showLocker();
    solveByTapping(layer);
    ASSERT_TRUE(board->checkSuccess());
    EXPECT_EQ(message(), stringOf("guiziOK"));
    EXPECT_TRUE(env.log().contains("!!!Success!!!!"));

    // Solved, tile 4 is on cell 4 and the gap on 9. The two do not touch, so this tap asks for the
    // key and moves nothing.
    tapCell(layer, 4);
    EXPECT_EQ(message(), stringOf("needKey"));
    EXPECT_TRUE(board->checkSuccess());

    // A refused move keeps it solved: both messages, the success one last.
    tapCell(layer, 1);
    EXPECT_EQ(message(), stringOf("guiziOK"));
    EXPECT_TRUE(board->checkSuccess());

    tapCell(layer, 6);  // next to the gap: moves and unsolves
    EXPECT_FALSE(board->checkSuccess());
    EXPECT_EQ(board->getSpaceGridId(), 6);
}

// The door and the inside show at once, while the used key and the new paper are checked after
// settle(). Picking up the paper then takes the hotspot from 7000721 to 7000722.
TEST_F(LockerTest, KeyOnTheSolvedCabinetOpensItForGood) {
    PopupLayer* layer = showLocker();
    solveByTapping(layer);
    dropKey(layer);
    EXPECT_TRUE(keyAnswer);
    EXPECT_EQ(message(), msgOf(7000721));
    EXPECT_EQ(stateOf(1100007, 4000007), 7000721);
    EXPECT_TRUE(GameLogic::isChessBoard4Opened());
    EXPECT_TRUE(logic()->getLockerInside()->isVisible());
    EXPECT_TRUE(logic()->getLockerDoor()->isVisible());
    settle();
    EXPECT_EQ(carried(Props_Key), 0);
    engine::Sprite* paper = layer->getCreatedProps(Props_Paper);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->getPosition(), Vec2(238.f, 253.f));
    EXPECT_EQ(paper->getZOrder(), 1);

    // Open: taps go to the layer, which picks up the paper; tiles no longer move.
    const Layout solved = layoutOf(*board);
    // Cell 6 is next to the gap, so on a shut cabinet this tap would move a tile. False hands it
    // on to the layer, and the layout compared at the end proves that the tiles stayed.
    EXPECT_FALSE(
        logic()->onClicked(layer, onScreen(layer, Chessboard::getGridPos(6)), wind(1100007)));
    layer->kroClick(onScreen(layer, {238.f, 253.f}));
    EXPECT_TRUE(bar()->isPropsPickedUp(Props_Paper));
    EXPECT_EQ(stateOf(1100007, 4000007), 7000722);
    EXPECT_EQ(layoutOf(*board), solved);
}

TEST_F(LockerTest, KeyOnTheSolvedCabinetTileIsTheOnlyItemItTakes) {
    PopupLayer* layer = showLocker();
    solveByTapping(layer);
    ToolItem* paper = give(Props_Paper);
    EXPECT_FALSE(layer->dragedToMe(onScreen(layer, Chessboard::getGridPos(4)), paper));
    EXPECT_EQ(message(), notNeededOf(7000721));
    EXPECT_FALSE(GameLogic::isChessBoard4Opened());
}

// The board outlives the window, its sprites do not: a second visit has to put new sprites on the
// kept cells. Clearing the game data brings back the same fixed scramble.
TEST_F(LockerTest, TilesKeepTheirCellsAcrossVisitsUntilTheGameIsReset) {
    PopupLayer* layer = showLocker();
    tapCell(layer, 5);
    const Layout left = layoutOf(*board);
    layer = showLocker();
    EXPECT_EQ(layoutOf(*board), left);
    EXPECT_EQ(board->getBoardNode(), layer->getPopBase());
    for (int i = 0; i < Chessboard::kTileCount; ++i)
        EXPECT_EQ(board->getItem(i).sprite->getPosition(),
                  Chessboard::getGridPos(board->getItem(i).id));

    director()->clearAllBufferData();
    showLocker();
    EXPECT_EQ(layoutOf(*board), (Layout{0, 7, 6, 2, 5, 3, 0, 1, 4, 8}));
}

TEST_F(LockerTest, RestoredOpenCabinetIsLaidOutSolvedAndOpenWithThePaperInside) {
    director()->clearAllBufferData();
    // Set after the clearing and before the window is shown, because the layout is chosen when the
    // locker opens.
    GameLogic::setChessBoard4Opend(true);  // as a resume restores it
    PopupLayer* layer = showLocker();
    EXPECT_TRUE(board->checkSuccess());
    EXPECT_TRUE(logic()->getLockerDoor()->isVisible());
    EXPECT_TRUE(logic()->getLockerInside()->isVisible());
    ASSERT_TRUE(placed(layer, Props_Paper));
    EXPECT_EQ(layer->getCreatedProps(Props_Paper)->getZOrder(), 1);
}

// ---------------------------------------------------------------- the locker across a resume

TEST_F(LockerTest, ASolvedBoardWithTheCabinetShutSurvivesAResumeAndTakesTheKey) {
    // The cabinet is still shut here, so the solved layout cannot follow from the opened flag and
    // has to come from the saved cells.
    solveByTapping(showLocker());
    PopupLayer* layer = saveAndResume();
    EXPECT_EQ(savedRecover()["chessBoardCells"], cellsJson({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getGameWind()->getTag(), 1100007);
    EXPECT_TRUE(board->checkSuccess());
    expectTilesShownOnTheirCells(layer);
    EXPECT_FALSE(GameLogic::isChessBoard4Opened());
    EXPECT_FALSE(logic()->getLockerDoor()->isVisible());
    EXPECT_FALSE(logic()->getLockerInside()->isVisible());
    EXPECT_FALSE(placed(layer, Props_Paper));

    tapCell(layer, 4);
    EXPECT_EQ(message(), stringOf("needKey"));
    dropKey(layer);
    EXPECT_TRUE(keyAnswer);
    EXPECT_TRUE(logic()->getLockerDoor()->isVisible());
    EXPECT_TRUE(placed(layer, Props_Paper));
}

// The save lists the cell of each tile from 1 to 8, the layout the tile on each cell. Tapping 5, 4
// and 1 sends tile 3 to cell 6, tile 5 to 5 and tile 7 to 4. Tile 1 is still on 7 and tile 2 on 3,
// and so the list reads 7, 3, 6, 8, 5, 2, 4, 9 with the gap on 1.
TEST_F(LockerTest, APartlyMovedBoardSurvivesAResumeAndPlaysOn) {
    PopupLayer* layer = showLocker();
    for (int cell : {5, 4, 1}) {
        tapCell(layer, cell);
        env.runFor(Chessboard::kMoveSeconds + 0.05f);
    }
    const Layout left = layoutOf(*board);
    ASSERT_EQ(board->getSpaceGridId(), 1);
    layer = saveAndResume();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(savedRecover()["chessBoardCells"], cellsJson({7, 3, 6, 8, 5, 2, 4, 9}));
    EXPECT_EQ(layoutOf(*board), left);
    expectTilesShownOnTheirCells(layer);
    tapCell(layer, 2);
    EXPECT_EQ(board->getSpaceGridId(), 2);
    solveByTapping(layer);
    EXPECT_TRUE(board->checkSuccess());
    EXPECT_EQ(message(), stringOf("guiziOK"));
}

// Home, then continue: the same process resumes the save after the locker's screen went.
TEST_F(LockerTest, AResumeInTheSameProcessAfterTheLockerWasLeftShowsTheSavedTiles) {
    PopupLayer* layer = showLocker();
    tapCell(layer, 5);
    const Layout left = layoutOf(*board);
    GameRecover* recover = GameRecover::getRecover();
    // Saved before going to the main page, while the locker is still the open window and so the
    // one to come back to. Unlike saveAndResume(), the test clears nothing itself.
    ASSERT_TRUE(recover->dumpRecoverFile());
    director()->mainPage();
    env.runFrames(2);
    ASSERT_TRUE(recover->initRecoverData());
    ASSERT_TRUE(recover->recover(false));
    env.runFrames(2);
    layer = dynamic_cast<PopupLayer*>(director()->getScene()->getChildByTag(PopupLayer::kPopupTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layoutOf(*board), left);
    expectTilesShownOnTheirCells(layer);
}

// Only the trash can is opened before the save, so there are no cells to write. The key is left
// out of the file, and the first visit after the resume lays out the usual scramble.
TEST_F(LockerTest, ABoardNeverLaidOutIsNotSavedAndIsScrambledAfterAResume) {
    show(1100006);
    saveAndResume();
    EXPECT_FALSE(savedRecover().isMember("chessBoardCells"));
    EXPECT_EQ(GameLogic::getLaidOutChessboardCells(), std::nullopt);
    showLocker();
    EXPECT_EQ(layoutOf(*board), (Layout{0, 7, 6, 2, 5, 3, 0, 1, 4, 8}));
}

// Here the opened cabinet itself must survive: door, inside and paper are back without the key
// being used again.
TEST_F(LockerTest, AnOpenedCabinetResumesSolvedAndOpenWithThePaperInside) {
    PopupLayer* layer = showLocker();
    solveByTapping(layer);
    dropKey(layer);
    layer = saveAndResume();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(board->checkSuccess());
    EXPECT_TRUE(logic()->getLockerDoor()->isVisible());
    EXPECT_TRUE(logic()->getLockerInside()->isVisible());
    EXPECT_TRUE(placed(layer, Props_Paper));
}

TEST_F(LockerTest, ClearingTheGameDataResetsThePuzzleState) {
    GameLogic::setUsedMaskNum(2);
    GameLogic::setChessBoard4Opend(true);
    // Opens the locker first, so that a door exists and the null found after the clearing means
    // that it was let go.
    showLocker();
    GameLogic::clearBufferData();
    EXPECT_EQ(GameLogic::getUsedMaskNum(), 0);
    EXPECT_FALSE(GameLogic::isChessBoard4Opened());
    EXPECT_EQ(logic()->getLockerDoor(), nullptr);
    EXPECT_TRUE(logic()->getTrashList().empty());
}

}  // namespace
