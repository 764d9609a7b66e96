#pragma once

#include <map>
#include <string>

// The game languages. The values are stored in the game information file and index the
// language suffix table, so they must not change.
enum Locale {
    Locale_None = 0,
    Locale_Chinese = 1,
    Locale_English = 2,
    Locale_Other = 3,
};

// Turns short resource names ("bg.png") into packaged paths ("normal/bg.png"): it inserts the
// resolution directory and, on request, a language suffix. Also holds the current language.
class ResourcePathManager {
  public:
    static ResourcePathManager* getManager();

    // The path without a language suffix: the form the game uses for nearly every picture.
    std::string getPath(std::string name);
    // A picture's path ("normal/NAME.png" or "normal/zh/NAME.png") for the current language:
    // the path getPath gives for the same name.
    std::string getPathInLanguage(const std::string& path);
    // The path for the current locale.
    std::string getPath_locale(std::string name);
    // prefix + resolution directory + picture prefix + base + locale suffix + resolution
    // suffix + extension, where the extension starts at the last dot (none without a dot).
    std::string getPath(std::string name, Locale locale);
    // Every ".png" replaced by "_shadow.png".
    std::string getShadowPath(std::string name);

    void setLocale(Locale locale);
    Locale getLocale();
    // Steps the locale: 0 -> 1, 1 -> 2, 2 -> 1, 3 -> 1. Returns the new locale.
    Locale changeLocale();
    // The locale matching the device language.
    Locale getDiviceLocale();

    // Only normal-resolution pictures are packaged, so this keeps "normal/" whatever the flag.
    void setEnableRetina(bool enable);
    void setPrefixPath(std::string prefix);
    std::string getFilePrefixPath();
    std::string getPicNamePrefixPath();

    // Replaces every occurrence of `oldText`, each search starting again at the beginning.
    // Returns `text`, which is changed in place.
    static std::string& replace_all(std::string& text, const std::string& oldText,
                                    const std::string& newText);
    // Replaces occurrences from left to right; text just inserted is never searched again.
    static std::string& replace_all_distinct(std::string& text, const std::string& oldText,
                                             const std::string& newText);

    // The language suffix of a locale ("" for values outside 0..3).
    static std::string localeSuffix(Locale locale);

  private:
    ResourcePathManager();
    // Whether the content has the file (asked of the disk once per path).
    bool hasResource(const std::string& path);
    static constexpr const char* kChineseDrawings = "zh/";

    Locale locale_ = Locale_None;
    bool retina_ = false;
    std::string filePrefixPath_;
    std::string picNamePrefix_;
    std::string resolutionSuffix_;
    std::string resolutionDirectory_ = "normal/";
    std::map<std::string, bool> resourceExists_;
};
