#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <json/value.h>

#include "AlphaMask.h"
#include "AssetCatalogue.h"
#include "ContentContract.h"
#include "ContentJson.h"

namespace content_checker {

// Checks a content tree against what the code needs of it: the tags and state orders the rules
// name, the targets of the states, the pictures and sounds named, the geometry of boards and
// fixed placements, that no board or prop hides a room's sign (from the manifest's sign boxes)
// and that every hotspot's picture shows something where its board is (from the pixels of an
// assembled tree). The other rule groups have classes of their own, which it runs: the story's
// needs (StoryCheck), where things lie on screen (LayoutCheck), the files' forms and shipped
// settings (FormatCheck) and the two languages (LanguageCheck). It reports every problem it
// finds rather than stopping at the first, so a content author fixes a whole round at once.
class ContentChecker {
  public:
    // Whether the pictures must be there as files. The source Resources/ tree lists them in its
    // manifest and the build draws them; a game pointed at it would show none.
    enum class Pictures { AsListed, MustBeBuilt };

    // `root` is an assembled resource directory (with normal/ and sounds/) or the source
    // Resources/ tree (with manifest.json).
    explicit ContentChecker(std::string root, Pictures pictures = Pictures::AsListed);

    std::vector<Problem> check();

  private:
    using Window = WindowFile;

    void loadWindows();
    void checkUniqueTags();
    void checkContract(const WindowContract& contract, const Window& window);
    void checkStateOrder(const Window& window, const HotspotContract& hotspot,
                         const Json::Value& npc);
    void checkTargets(const Window& window);
    void checkWindowAssets(const Window& window);
    void checkBoards(const Window& window);
    void checkSign(const Window& window);
    void checkStanding(const Window& window);
    void checkDrawnBoards(const Window& window);
    void checkFixedPlacements();
    void checkNames(const Window& window);
    // No two states of one hotspot share a tag.
    void checkStateTagsUnique(const Window& window);
    bool requireName(const std::string& file, const std::string& key, const Json::Value& owner);
    void checkCodePictures();
    void checkCodeSounds();
    void checkFormats();
    // Every picture within the size cap the game decodes to, and (in an assembled tree) every
    // one decoded in full, so a picture that would not load shows here and not in play.
    void checkPictureFiles();
    void checkProps();
    void checkStrings();
    void checkLanguages();
    void checkBuiltPictures();
    void checkMessageTexts();
    void checkWindowMessages(const std::string& file, const std::string& keyPrefix,
                             const Json::Value& window, float stripHeight);
    void checkTableMessages(const std::string& file, const Json::Value& table, float stripHeight);
    void checkMessageText(const std::string& file, const std::string& key, const std::string& text,
                          float stripHeight);

    void requirePicture(const std::string& file, const std::string& key, const std::string& name);
    void requireSound(const std::string& file, const std::string& key, const std::string& name);
    bool readJson(const std::string& relativePath, Json::Value& root);
    float inventoryBarHeight() const;
    std::optional<engine::Size> windowSpace(const Window& window) const;
    const AlphaMask* alphaMask(const std::string& picture, const std::string& file,
                               const std::string& key);
    void report(std::string file, std::string key, std::string text);

    std::string root_;
    Pictures pictures_ = Pictures::AsListed;
    // Every picture the content names, for the check that they are built.
    std::set<std::string> namedPictures_;
    AssetCatalogue assets_;
    std::vector<Window> windows_;
    std::vector<Problem> problems_;
    // Pictures read for their pixels, by name; null for one that could not be read.
    std::map<std::string, std::optional<AlphaMask>> masks_;
};

}  // namespace content_checker
