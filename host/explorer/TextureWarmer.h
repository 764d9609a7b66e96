#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/texture.h"

namespace host::explorer {

// Loads every picture of the content once and keeps it, so the thousands of game processes
// forked from this one never read a picture again (and never need the loader thread, which a
// fork does not copy). The game's own purges drop only what nothing else holds. With the
// cache on sizes only (as in the explorer) this reads each file's header alone.
class TextureWarmer {
  public:
    // Pictures under the resource root, as the game names them ("normal/bg.png").
    void warm(const std::string& resourceRoot);
    std::size_t count() const { return held_.size(); }

  private:
    std::vector<engine::RefPtr<engine::Texture2D>> held_;
};

}  // namespace host::explorer
