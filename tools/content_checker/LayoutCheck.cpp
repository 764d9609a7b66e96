/*
 * Measures the content's pictures and touch boards against the places the game gives them and
 * lists every mismatch as a problem. check() first takes the windows one by one, then runs the
 * checks that belong to one special window or to the code's own pictures. Sizes come from the
 * asset catalogue and are optional: a picture without a size is skipped, or ends the check that
 * depends on it, instead of being measured as zero. Drawings are read from the art folder where
 * the question is about looks or words rather than size. Findings go into the list the caller
 * handed over, and no check reads what another found.
 */
#include "LayoutCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "ContentContract.h"
#include "ContentTags.h"
#include "KroAlert.h"
#include "PropsParser.h"

namespace content_checker {

namespace {

// Pop-up windows are laid out for a picture of this size: the rules' fixed points are in it.
constexpr float kPopUpWidth = 720.f;
constexpr float kPopUpHeight = 560.f;
// How finely the ring's picture is sampled for a point no rubbish covers.
constexpr int kRingSamples = 12;
// The locker's cell its tile board must lie on: the one the tile slides out of.
constexpr int kTileBoardCell = 3;
// Descenders reach about a quarter of the font size below a line's baseline.
constexpr float kDescenderShare = 0.25f;

}  // namespace

// problems_ is a reference to the caller's list, so that list must outlive this object, and the
// problems stay in the order of the calls.
void LayoutCheck::report(const std::string& file, const std::string& key, const std::string& text) {
    problems_.push_back({file, key, text});
}

// The order of the checks decides only the order of the problems, so a new check can go anywhere.
void LayoutCheck::check() {
    for (const WindowFile& window : windows_) {
        checkBackground(window);
        // Pop-ups are left out because the rule for room boards is written in the coordinates of
        // the base window, not in those of the smaller pop-up.
        if (!window.popUp)
            checkRoomBoards(window);
        checkOverlappingBoards(window);
        checkStatePictures(window);
    }
    checkRingHidden();
    checkLocker();
    checkConfirmationBoards();
    checkCodePictureSizes();
}

// checkBackground and checkStatePictures both measure against this size, so a background and the
// state pictures over it are held to one space.
engine::Size LayoutCheck::windowSize(const WindowFile& window) const {
    return window.popUp ? engine::Size(kPopUpWidth, kPopUpHeight)
                        : engine::Size(ContentContract::kBaseWidth, ContentContract::kBaseHeight);
}

void LayoutCheck::checkBackground(const WindowFile& window) {
    const std::string background = textOf(field(window.root, "bg_file"));
    const auto size = assets_.pictureSize(background);
    const engine::Size wanted = windowSize(window);
    // The match must be exact, a larger background is reported too. One without a known size is
    // passed over.
    if (size && !(*size == wanted))
        report(window.file, "bg_file",
               "background " + background + " is " + describeSize(*size) +
                   ", the window is laid "
                   "out for " +
                   describeSize(wanted));
}

// The message bar runs along the top edge and the bar's menu buttons stand in the bottom right
// corner: a board there is hidden under them.
void LayoutCheck::checkRoomBoards(const WindowFile& window) {
    const auto messageBar = assets_.pictureSize(ContentContract::kMessageBarPicture);
    // y grows upwards here, so the bar takes its height off the top: with a window 640 high and a
    // bar of 40, boards may reach y 600. Without a size for the bar only boards beyond the
    // window's top edge are reported.
    const float highest = ContentContract::kBaseHeight - (messageBar ? messageBar->height : 0.f);
    // The rectangle takes a width, not a right edge, hence the subtraction: it runs from
    // kBarButtonsLeft to the window's right edge and from the bottom up to kBarButtonsTop.
    const engine::Rect buttons(ContentContract::kBarButtonsLeft, 0.f,
                               ContentContract::kBaseWidth - ContentContract::kBarButtonsLeft,
                               ContentContract::kBarButtonsTop);
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        const engine::Rect board = boardOf(npc);
        const std::string key = hotspotKey(npc) + " myBoarder";
        // A board that just touches the bar's lower edge passes, only one reaching past it is
        // reported.
        if (board.getMaxY() > highest)
            report(window.file, key,
                   "board " + describeRect(board) + " reaches above y " + describeNumber(highest) +
                       ", under the message bar");
        if (rectsOverlap(board, buttons))
            report(window.file, key,
                   "board " + describeRect(board) + " lies under the bar's buttons at " +
                       describeRect(buttons));
    }
}

// Where two boards overlap, a tap there goes to one of them only.
void LayoutCheck::checkOverlappingBoards(const WindowFile& window) {
    const Json::Value& hotspots = hotspotsOf(window.root);
    // j stays below i, so each pair is compared once and no board with itself: three hotspots give
    // the pairs 1-0, 2-0 and 2-1. The problem is filed under the later hotspot of the pair.
    for (Json::ArrayIndex i = 0; i < hotspots.size(); ++i)
        for (Json::ArrayIndex j = 0; j < i; ++j)
            if (rectsOverlap(boardOf(hotspots[i]), boardOf(hotspots[j])))
                report(window.file, hotspotKey(hotspots[i]) + " myBoarder",
                       "board " + describeRect(boardOf(hotspots[i])) + " overlaps that of " +
                           hotspotKey(hotspots[j]));
}

void LayoutCheck::checkStatePictures(const WindowFile& window) {
    const engine::Size space = windowSize(window);
    for (const Json::Value& npc : hotspotsOf(window.root)) {
        // The board belongs to the hotspot and is shared by all its states, while each state has a
        // centre and pictures of its own. So one board has to fit every one of them.
        const engine::Rect board = boardOf(npc);
        for (const Json::Value& state : statesOf(npc)) {
            const std::string key = stateKey(npc, state);
            const std::string active = textOf(field(state, "fileName"));
            const std::string inactive = textOf(field(state, "sleepFileName"));
            // Without two different names the measuring below has nothing sound to work on, so the
            // state gets this one problem and the next state follows.
            if (active.empty() || inactive.empty() || active == inactive) {
                report(window.file, key + " sleepFileName",
                       "a state needs distinct active and inactive pictures");
                continue;
            }
            // Both pictures are measured, since they may differ in size and the board must be
            // covered whichever is shown.
            for (const std::string& picture : {active, inactive}) {
                const auto size = assets_.pictureSize(picture);
                if (!size)
                    continue;  // a missing picture is reported by the names' check
                const engine::Rect drawn = centredRect(stateCentre(npc, state), *size);
                if (!insideSpace(drawn, space))
                    report(window.file, key,
                           "picture " + picture + " at " + describeRect(drawn) +
                               " leaves the window of " + describeSize(space));
                // The board is the inner rectangle: a picture may reach beyond its board, but no
                // part of the board may lie outside the picture.
                if (!rectInside(board, drawn))
                    report(window.file, key,
                           "board " + describeRect(board) + " is not covered by picture " +
                               picture + " at " + describeRect(drawn) +
                               ", so taps hit what is not drawn");
            }
            // Reached only with two different file names, so this finds the case the names hide:
            // two pictures made from the same drawing.
            checkLooksDiffer(window, npc, state);
        }
    }
}

// Two pictures drawn from one SVG show no change when the state turns active or inactive.
void LayoutCheck::checkLooksDiffer(const WindowFile& window, const Json::Value& npc,
                                   const Json::Value& state) {
    // The drawings are compared as whole texts, so a single differing character makes them count
    // as different. If either drawing cannot be read, nothing is reported.
    const auto active = artOf(textOf(field(state, "fileName")));
    const auto inactive = artOf(textOf(field(state, "sleepFileName")));
    if (active && inactive && *active == *inactive)
        report(window.file, stateKey(npc, state) + " sleepFileName",
               "the active and inactive pictures look alike (one drawing)");
}

// The ring lies at the bottom of the trash can: every point of its picture lies under a piece
// of rubbish, so the player has to dig for it.
void LayoutCheck::checkRingHidden() {
    const WindowFile* trashCan = windowWithTag(windows_, ContentTags::kWindTrashCan);
    std::optional<engine::Rect> ring;
    std::vector<engine::Rect> rubbish;
    // Splits the can's placements in two: a picture with "_ring" in its name is the ring, any
    // other counts as rubbish. New things placed in the can therefore count as cover unless their
    // names say otherwise.
    for (const FixedPlacement& placement : ContentContract::fixedPlacements()) {
        if (placement.windowTag != ContentTags::kWindTrashCan)
            continue;
        const auto size = assets_.pictureSize(placement.picture);
        // One piece without a size ends the whole check: leaving it out would show a gap where
        // that piece lies.
        if (!size)
            return;  // reported as a missing picture
        const engine::Rect drawn = centredRect(placement.centre, *size);
        if (placement.picture.find("_ring") != std::string::npos)
            ring = drawn;
        else
            rubbish.push_back(drawn);
    }
    if (!trashCan || !ring)
        return;
    // Both ends are included, so 13 by 13 points are tried, edges and corners among them. On a
    // ring 60 wide they stand 5 apart.
    for (int i = 0; i <= kRingSamples; ++i) {
        for (int j = 0; j <= kRingSamples; ++j) {
            const engine::Vec2 point(ring->origin.x + ring->size.width * i / kRingSamples,
                                     ring->origin.y + ring->size.height * j / kRingSamples);
            // One piece over the point is enough, and different points may be hidden by different
            // pieces.
            const bool hidden =
                std::any_of(rubbish.begin(), rubbish.end(),
                            [&](const engine::Rect& piece) { return piece.containsPoint(point); });
            if (hidden)
                continue;
            report(trashCan->file, "bg_file",
                   "the ring shows at (" + describeNumber(point.x) + ", " +
                       describeNumber(point.y) + "): no rubbish covers it");
            // The first bare point settles it, further ones would repeat the same problem.
            return;
        }
    }
}

void LayoutCheck::checkLocker() {
    const engine::Size tile(ContentContract::kTileSide, ContentContract::kTileSide);
    std::vector<engine::Vec2> cells;
    for (const FixedPlacement& placement : ContentContract::fixedPlacements()) {
        // Tiles are told from the locker's other placements by their minimum size, which must
        // equal the tile's square.
        if (placement.windowTag != ContentTags::kWindLocker || !(placement.minimumSize == tile))
            continue;
        // The centre is kept before the picture's size is looked up, so a missing picture does not
        // shift the numbers of the cells after it. The order of fixedPlacements() is what numbers
        // the cells.
        cells.push_back(placement.centre);
        const auto size = assets_.pictureSize(placement.picture);
        if (size && !(*size == tile))
            report(pictureListing(), placement.picture,
                   "a locker tile is " + describeSize(*size) + ", the grid's cells are " +
                       describeSize(tile));
    }
    const WindowFile* locker = windowWithTag(windows_, ContentTags::kWindLocker);
    // Index 3 is read below, so at least four cells are needed.
    if (!locker || cells.size() <= kTileBoardCell)
        return;
    const engine::Rect cell = centredRect(cells[kTileBoardCell], tile);
    // The tile board may be smaller than the cell but must not stick out of it. The report says
    // cell 4 because it counts from one, while kTileBoardCell counts from zero.
    for (const Json::Value& npc : hotspotsOf(locker->root))
        if (intOf(field(npc, "tag")) == ContentTags::kNpcCabinetTile &&
            !rectInside(boardOf(npc), cell))
            report(locker->file, hotspotKey(npc) + " myBoarder",
                   "board " + describeRect(boardOf(npc)) + " does not lie on cell 4 " +
                       describeRect(cell));
}

std::string LayoutCheck::pictureListing() const {
    return assets_.fromManifest() ? "manifest.json" : "normal";
}

std::optional<std::string> LayoutCheck::artOf(const std::string& picture) const {
    const std::string extension = ".png";
    if (picture.size() <= extension.size())
        return std::nullopt;
    const std::string stem = picture.substr(0, picture.size() - extension.size());
    std::ifstream in(root_ + "/art/normal/" + stem + ".svg", std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game lays the two buttons of a confirmation on one row near the board's bottom edge:
// every line of the question drawn on the board ends above them.
void LayoutCheck::checkConfirmationBoards() {
    // Group 1 is the line's y and group 2 its font size, and y must stand before font-size in the
    // tag. [^>] keeps a match within one tag, and the word boundary keeps dy from being taken for
    // y.
    static const std::regex line(
        R"re(<text\b[^>]*?\by="([-0-9.]+)"[^>]*?\bfont-size="([0-9.]+)")re");
    for (const auto& [board, buttons] : ContentContract::confirmationBoards()) {
        const auto size = assets_.pictureSize(board);
        const auto svg = artOf(board);
        if (!size || !svg)
            continue;
        // Cutting four characters is possible because artOf gave a drawing, which it does only for
        // longer names.
        const std::string file = "art/normal/" + board.substr(0, board.size() - 4) + ".svg";
        // The tallest button sets the limit for the whole row. Buttons without a size add nothing
        // to it.
        float tallest = 0.f;
        for (const std::string& button : buttons)
            if (const auto buttonSize = assets_.pictureSize(button))
                tallest = std::max(tallest, buttonSize->height);
        // The row's height is counted up from the board's bottom, while y in an SVG runs down from
        // the top, so it is turned round. A board 300 high with its row at 50 and buttons 40 high
        // gives 300 - (50 + 20) = 230.
        const float buttonsTop = size->height - (KroAlert::kButtonRowY + tallest / 2.f);
        bool anyLine = false;
        for (auto it = std::sregex_iterator(svg->begin(), svg->end(), line);
             it != std::sregex_iterator(); ++it) {
            anyLine = true;
            const float baseline = std::stof((*it)[1].str());
            const float fontSize = std::stof((*it)[2].str());
            // The text's lowest point is its baseline plus a quarter of the font size. With
            // buttons from y 230, a baseline of 220 passes at size 40 (230) and fails at size 48
            // (232).
            if (baseline + fontSize * kDescenderShare > buttonsTop)
                report(file, "text",
                       "the question line at y " + describeNumber(baseline) +
                           " runs into the buttons (from y " + describeNumber(buttonsTop) + ")");
        }
        // With no line matched, the loop above has compared nothing, and the board would pass
        // unmeasured.
        if (!anyLine)
            report(file, "text", "a confirmation board needs its question as text");
    }
}

void LayoutCheck::checkCodePictureSizes() {
    const std::string where = pictureListing();
    // These pictures must match exactly, while the item pictures below only have a least size.
    for (const SizedPicture& sized : ContentContract::sizedCodePictures()) {
        const auto size = assets_.pictureSize(sized.picture);
        if (size && !(*size == sized.size))
            report(where, sized.picture,
                   "is " + describeSize(*size) + ", the layout wants " + describeSize(sized.size));
    }
    const float least = ContentContract::kLeastItemPictureSide;
    for (const PropsKindRow& kind : kPropsKinds) {
        const auto size = assets_.pictureSize(kind.picture);
        // Both sides must reach the least size, so a wide but low picture is reported too.
        if (size && (size->width < least || size->height < least))
            report(where, kind.picture,
                   "is " + describeSize(*size) + ", too small for the bar (" +
                       describeNumber(least) + " at least)");
    }
}

}  // namespace content_checker
