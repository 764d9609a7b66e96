#pragma once

#include <optional>
#include <vector>

namespace engine {

// Places small pictures side by side on square pages (shelf packing), so that pictures drawn
// one after the other can share one GL texture and one draw call. Only the bookkeeping: the
// caller owns the pages' pixels.
//
// A shelf is a row of one height (a multiple of 16); a picture goes on the first shelf of a
// fitting height (no more than twice its own, so a shelf wastes at most half) in a freed place or
// at the shelf's end, else on a new shelf, else on a new page. Freed places next to each other
// become one, free room at a shelf's end goes back to the shelf, and a page whose pictures are all
// gone starts empty again, so pictures that come and go (text) do not make pages pile up.
class TextureAtlas {
  public:
    struct Place {
        int page = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int shelf = 0;  // for release()
    };

    explicit TextureAtlas(int pageSide) : pageSide_(pageSide) {}

    // A free place for a width x height picture, on a new page when the others are full;
    // nothing when the picture is larger than a page.
    std::optional<Place> allocate(int width, int height);
    void release(const Place& place);
    int pageSide() const { return pageSide_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Pictures placed and not released.
    int liveCount() const;
    void clear() { pages_.clear(); }

  private:
    struct Slot {
        int x = 0;
        int width = 0;
        bool used = false;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        int end = 0;  // where the next slot goes
        std::vector<Slot> slots;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int end = 0;  // where the next shelf goes
        int live = 0;
    };
    std::optional<Place> placeOnPage(int pageIndex, int width, int height);

    int pageSide_;
    std::vector<Page> pages_;
};

}  // namespace engine
