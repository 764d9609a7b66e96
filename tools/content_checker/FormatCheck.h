#pragma once

#include "ContentJson.h"

namespace content_checker {

// The files in the form the game reads them: each member of the type the readers take, the
// members a reader needs present, the props and strings tables each entry once, the manifest's
// entries each a file of the right folder with usable measures, and the shipped settings those
// of a first start. A value of the wrong type would be read as its default in play, silently.
class FormatCheck {
  public:
    explicit FormatCheck(Problems& problems) : problems_(problems) {}

    void checkWindow(const WindowFile& window);
    void checkProps(const std::string& file, const Json::Value& props);
    void checkStrings(const std::string& file, const Json::Value& strings);
    // The source tree's manifest; `windows` say which sounds are a room's music.
    void checkManifest(const std::string& file, const Json::Value& manifest,
                       const WindowFiles& windows);
    void checkFirstRunSettings(const std::string& file, const Json::Value& infor);
    void checkShippedSave(const std::string& file, const Json::Value& recover);

  private:
    void checkHotspot(const std::string& file, const Json::Value& npc);
    void checkState(const std::string& file, const std::string& key, const Json::Value& state);
    void checkManifestPicture(const std::string& file, const std::string& key,
                              const Json::Value& entry);
    void checkManifestSound(const std::string& file, const std::string& key,
                            const Json::Value& entry);
    void report(const std::string& file, const std::string& key, const std::string& text);

    Problems& problems_;
};

}  // namespace content_checker
