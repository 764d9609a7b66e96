#pragma once

#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/ref.h"

namespace engine {
class Label;
}

namespace host {

// The panel at the top of the window that tells a content author why an edit was not taken in
// (the file, the key and the fault), over whatever scene runs, until the edit is fixed.
class ReloadNotice {
  public:
    // Above everything the game adds to its scenes, and above the outline overlay.
    static constexpr int kZOrder = (1 << 30) + 1;
    static constexpr int kTag = 0x0E1F3;
    // Lines shown at most; the rest are counted.
    static constexpr std::size_t kMaxLines = 8;

    ReloadNotice();
    ~ReloadNotice();
    ReloadNotice(const ReloadNotice&) = delete;
    ReloadNotice& operator=(const ReloadNotice&) = delete;

    // Shows `lines` under a heading; no lines hides the notice.
    void show(const std::vector<std::string>& lines);
    bool isShown() const { return !text_.empty(); }
    // What the notice says (empty while hidden).
    const std::string& text() const { return text_; }
    // Puts the notice over the scene running now (rooms change scenes); once a frame.
    void follow();

  private:
    void layOut(engine::Node* scene);

    engine::RefPtr<engine::LayerColor> panel_;
    engine::Label* label_ = nullptr;  // child of the panel
    std::string text_;
};

}  // namespace host
