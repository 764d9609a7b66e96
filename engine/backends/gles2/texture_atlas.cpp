/*
 * Packs rectangles onto pages, keeping only numbers. allocate() offers the request to the pages in
 * turn and adds a page when none takes it, while placeOnPage() does the fitting on shelves. The
 * slots of a shelf lie in x order without gaps from 0 to the shelf's end, and both splitting and
 * releasing keep it so. A Place carries its page and shelf index, which release() uses to find the
 * slot again.
 */
#include "gles2/texture_atlas.h"

#include <algorithm>

namespace engine {

std::optional<TextureAtlas::Place> TextureAtlas::allocate(int width, int height) {
    if (width <= 0 || height <= 0 || width > pageSide_ || height > pageSide_)
        return std::nullopt;
    for (int page = 0; page < pageCount(); ++page)
        if (auto place = placeOnPage(page, width, height))
            return place;
    // An empty page takes any size that passed the check above, so this last attempt succeeds.
    pages_.emplace_back();
    return placeOnPage(pageCount() - 1, width, height);
}

std::optional<TextureAtlas::Place> TextureAtlas::placeOnPage(int pageIndex, int width, int height) {
    Page& page = pages_[static_cast<std::size_t>(pageIndex)];
    auto placed = [&](int shelfIndex, int x) {
        ++page.live;
        const Shelf& shelf = page.shelves[static_cast<std::size_t>(shelfIndex)];
        return Place{pageIndex, x, shelf.y, width, height, shelfIndex};
    };
    for (std::size_t s = 0; s < page.shelves.size(); ++s) {
        Shelf& shelf = page.shelves[s];
        // A 32-high shelf takes pictures from 16 to 32 high.
        if (shelf.height < height || shelf.height > 2 * height)
            continue;
        // A freed place wide enough, its rest left free beside it.
        for (std::size_t i = 0; i < shelf.slots.size(); ++i) {
            Slot& slot = shelf.slots[i];
            if (slot.used || slot.width < width)
                continue;
            const int x = slot.x;
            // The insert may move the slots in memory, so x was copied first and the slot is
            // rewritten by index. A 30-wide picture in a free slot at 40 of width 50 leaves a free
            // slot at 70 of width 20.
            if (slot.width > width)
                shelf.slots.insert(shelf.slots.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   Slot{x + width, slot.width - width, false});
            shelf.slots[i] = Slot{x, width, true};
            return placed(static_cast<int>(s), x);
        }
        if (pageSide_ - shelf.end >= width) {
            shelf.slots.push_back({shelf.end, width, true});
            shelf.end += width;
            return placed(static_cast<int>(s), shelf.slots.back().x);
        }
    }
    if (pageSide_ - page.end < height)
        return std::nullopt;
    // Shelf heights in steps of 16, so pictures of nearly the same height share one.
    const int shelfHeight = std::min((height + 15) / 16 * 16, pageSide_ - page.end);
    // A height of 20 makes a 32-high shelf, or a 24-high one when only 24 rows remain.
    page.shelves.push_back({page.end, shelfHeight, width, {{0, width, true}}});
    page.end += shelfHeight;
    return placed(static_cast<int>(page.shelves.size() - 1), 0);
}

void TextureAtlas::release(const Place& place) {
    if (place.page < 0 || place.page >= pageCount())
        return;
    Page& page = pages_[static_cast<std::size_t>(place.page)];
    if (place.shelf < 0 || place.shelf >= static_cast<int>(page.shelves.size()))
        return;
    Shelf& shelf = page.shelves[static_cast<std::size_t>(place.shelf)];
    auto slot = std::find_if(shelf.slots.begin(), shelf.slots.end(),
                             [&](const Slot& s) { return s.x == place.x; });
    if (slot == shelf.slots.end() || !slot->used)
        return;
    slot->used = false;
    // Free neighbours become one place, and free room at the shelf's end is the shelf's again.
    if (auto next = slot + 1; next != shelf.slots.end() && !next->used) {
        slot->width += next->width;
        slot = shelf.slots.erase(next) - 1;
    }
    if (slot != shelf.slots.begin() && !(slot - 1)->used) {
        (slot - 1)->width += slot->width;
        slot = shelf.slots.erase(slot) - 1;
    }
    // The merges leave no free slot before this one, so a single pop makes the shelf end in a used
    // slot or become empty.
    if (slot + 1 == shelf.slots.end()) {
        shelf.end = slot->x;
        shelf.slots.pop_back();
    }
    // Shelves keep their height until the whole page is empty. The page itself stays in the list,
    // so page indices held in other places remain valid.
    if (--page.live == 0) {
        page.shelves.clear();
        page.end = 0;
    }
}

int TextureAtlas::liveCount() const {
    int live = 0;
    for (const Page& page : pages_)
        live += page.live;
    return live;
}

}  // namespace engine
