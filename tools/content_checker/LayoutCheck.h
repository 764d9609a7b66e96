#pragma once

#include <optional>
#include <string>

#include "AssetCatalogue.h"
#include "ContentJson.h"

namespace content_checker {

// Where things lie on screen, from the pictures' sizes: backgrounds of the size the windows are
// laid out for; rooms' boards clear of the message bar, the bar's buttons and each other; every
// state's picture inside its window, covering its board (taps hit what is drawn), with two
// looks that differ; the trash can's ring hidden under the rubbish; the locker's tiles filling
// their cells, its tile board on the cell it opens; a confirmation's question above its
// buttons; the code's pictures of the sizes the layout is written for.
class LayoutCheck {
  public:
    LayoutCheck(std::string root, const AssetCatalogue& assets, const WindowFiles& windows,
                Problems& problems)
        : root_(std::move(root)), assets_(assets), windows_(windows), problems_(problems) {}
    void check();

  private:
    void checkBackground(const WindowFile& window);
    void checkRoomBoards(const WindowFile& window);
    void checkOverlappingBoards(const WindowFile& window);
    void checkStatePictures(const WindowFile& window);
    void checkLooksDiffer(const WindowFile& window, const Json::Value& npc,
                          const Json::Value& state);
    void checkRingHidden();
    void checkLocker();
    void checkConfirmationBoards();
    void checkCodePictureSizes();

    // The SVG a picture is drawn from (the source tree's art/), or nothing.
    std::optional<std::string> artOf(const std::string& picture) const;
    // Where a picture's size is listed: the manifest, or the assembled tree's picture folder.
    std::string pictureListing() const;
    engine::Size windowSize(const WindowFile& window) const;
    void report(const std::string& file, const std::string& key, const std::string& text);

    std::string root_;
    const AssetCatalogue& assets_;
    const WindowFiles& windows_;
    Problems& problems_;
};

}  // namespace content_checker
