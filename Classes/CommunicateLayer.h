#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "KroLayer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The message bar: a line of text on a strip at the top of the screen, wrapped onto a second line
// when it is long. It slides down when a text is set and up out of sight when the text is
// cleared.
//
// Every line stays at least its reading time. A text set while the line on the bar is still being
// read waits in a queue, and so does a clear: nothing a character says is replaced before it could
// be read, however fast the next line comes (a character hands something over, and "Got X!"
// follows at once). The last lines shown are kept for the message log.
//
// A line belongs to the room it was said in. Once the player has walked on to another room, the
// lines of the room left are owed only the minimum time: each still shows, in order, long enough
// to be noticed, and the log keeps it whole to be read again (key L); the bar then clears rather
// than leave a line about the room behind over the new one. A player who walks on has turned to
// the new room: a backlog read at full length would talk about the old one for seconds, and its
// last line would stay over the new room until something else is said.
class CommunicateLayer : public KroLayer {
  public:
    // Reading time: subtitles are timed at about 17 characters a second for adult readers, and
    // none stays less than a second and a half, the time to notice a line appeared at all.
    static constexpr float kSecondsPerCharacter = 1.f / 17.f;
    static constexpr float kMinimumSeconds = 1.5f;
    // How often the queue is looked at.
    static constexpr float kTickInterval = 0.1f;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr std::size_t kHistoryLength = 30;

    static CommunicateLayer* createLayer();
    CommunicateLayer();
    ~CommunicateLayer() override;

    // `queueIfShowing` is kept for callers that ask for it; every text waits its turn now.
    void setText(std::string text, bool animated, bool queueIfShowing);
    // A line the player asked for (a hint): it shows as soon as the line on the bar has been
    // read, before the lines that wait, none of which is dropped.
    void setTextNext(std::string text);
    // Clears the bar and drops what waits (a new game).
    void reset();
    // The player is in the room (base window) `roomTag` from now on (see above).
    void enterRoom(int roomTag);
    void tick(float dt);
    bool isShowing() const { return showing; }
    // Nothing waits and the line on the bar, if any, belongs to the room the player is in.
    bool isCaughtUp() const;
    engine::Rect getCommunicateBarRect() const;
    bool isPointInBar(engine::Vec2 point) const;
    // The text last set on the label (kept while hidden), without the line breaks of its layout.
    std::string getText() const { return text_; }
    // The font size the text is shown at.
    float getFontSize() const;
    // Texts waiting for their turn, oldest first (an empty one is a clear).
    static std::size_t pendingCount();
    static std::vector<std::string> pendingTexts();
    // Grows at every change of the texts waiting: unchanged, they are as they were.
    static std::uint64_t pendingChanges();
    static void clearPending();
    // The last kHistoryLength lines shown, oldest first.
    const std::deque<std::string>& history() const { return history_; }
    static float readingSeconds(const std::string& text);
    // Lays the bar out again for the window's present size (after DeviceAdapter::remeasure);
    // a hidden bar stays out of view above the window.
    void fitToWindow();

  private:
    // Where the layer stands while the bar is hidden.
    engine::Vec2 hiddenPlace() const;
    // Schedules the tick while a line is read or lines wait (see tick).
    void keepTicking();
    void show(const std::string& text, int room, bool animated);
    void layOut();
    bool isLineDue() const { return showing && dueSeconds_ > 0.f; }
    // The time the line shown at `room` is owed in the room the player is in.
    float owedSeconds(const std::string& text, int room) const;

    engine::Label* label = nullptr;   // child
    engine::Sprite* frame = nullptr;  // child
    bool showing = false;
    std::string text_;
    float dueSeconds_ = 0.f;
    float shownSeconds_ = 0.f;  // how long the line has been on the bar
    int room_ = -1;             // the room the player is in
    int shownRoom_ = -1;        // the room the line on the bar was said in
    bool ticking_ = false;      // the tick is scheduled
    std::deque<std::string> history_;
};
