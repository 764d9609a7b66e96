#pragma once

#include "engine/label.h"

// Where the message bar's text goes, shared by the bar and the content check (which holds every
// text of the content to it).
namespace MessageBarLayout {

inline constexpr const char* kFont = "simhei";
// One line at the full size; a longer text wraps onto a second line, and the size shrinks only
// when two lines at the full size would be too wide or too tall for the strip.
inline constexpr float kLargestFontSize = 40.f;
// At the narrowest window the game supports (kNarrowestWindow) the design screen is drawn at
// 0.625 of its size, so this is 16 pixels there: the smallest size still read without effort.
inline constexpr float kSmallestFontSize = 26.f;
inline constexpr float kFontSizeStep = 2.f;
inline constexpr int kMaxLines = 2;
// Room between the text and the window's left and right edges, and above and below it in the
// strip.
inline constexpr float kSideMargin = 24.f;
inline constexpr float kTopBottomMargin = 4.f;
// The narrowest window supported, in points. The whole design screen is always in view, so the
// strip is never narrower than the design width: windows narrower than 4:3 are letterboxed.
inline constexpr float kNarrowestWindowWidth = 640.f;
inline constexpr float kNarrowestWindowHeight = 480.f;
inline constexpr float kDesignWidth = 1024.f;

// The box a text has in a strip `stripHeight` high, on a window showing `visibleWidth` design
// points across.
inline engine::TextFitter::Box textBox(float visibleWidth, float stripHeight) {
    engine::TextFitter::Box box;
    box.width = visibleWidth - 2.f * kSideMargin;
    box.height = stripHeight - 2.f * kTopBottomMargin;
    box.maxLines = kMaxLines;
    box.largestSize = kLargestFontSize;
    box.smallestSize = kSmallestFontSize;
    box.sizeStep = kFontSizeStep;
    return box;
}

// The narrowest box: any window shows at least the design width.
inline engine::TextFitter::Box narrowestTextBox(float stripHeight) {
    return textBox(kDesignWidth, stripHeight);
}

}  // namespace MessageBarLayout
