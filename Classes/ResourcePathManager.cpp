#include "ResourcePathManager.h"

#include "GameAssert.h"
#include "engine/application.h"
#include "engine/file_utils.h"
#include "engine/log.h"

namespace {

// Indexed by Locale; English stands in for every other language.
const std::string kLocaleSuffixes[] = {"", "_zh", "_en", "_en"};

struct DeviceLanguage {
    engine::LanguageType code;
    const char* logLine;
    Locale locale;
};

const DeviceLanguage kDeviceLanguages[] = {
    {engine::LanguageType::English, "getDiviceLocale--->current language is English.",
     Locale_English},
    {engine::LanguageType::Chinese, "getDiviceLocale--->current language is Chinese.",
     Locale_Chinese},
    {engine::LanguageType::French, "getDiviceLocale--->current language is French.", Locale_Other},
    {engine::LanguageType::Italian, "getDiviceLocale--->current language is Italian.",
     Locale_Other},
    {engine::LanguageType::German, "getDiviceLocale--->current language is German.", Locale_Other},
    {engine::LanguageType::Spanish, "getDiviceLocale--->current language is Spanish.",
     Locale_Other},
    {engine::LanguageType::Russian, "getDiviceLocale--->current language is Russian.",
     Locale_Other},
};

// Whether replacing `oldText` by `newText` can leave an occurrence of `oldText` that was not
// there before, so that searching again from the start may never end. A shorter replacement
// always ends (the text shrinks with every step); a longer or equal one can recreate the
// searched text when it holds it or when its ends overlap the searched text's ends. Without
// such an overlap every later occurrence was already there, to the right.
bool mayRecreate(const std::string& oldText, const std::string& newText) {
    if (newText.size() < oldText.size())
        return false;
    if (newText.find(oldText) != std::string::npos)
        return true;
    for (std::size_t k = 1; k < oldText.size(); ++k) {
        const bool newEndsWithOldStart = newText.compare(newText.size() - k, k, oldText, 0, k) == 0;
        const bool newStartsWithOldEnd = newText.compare(0, k, oldText, oldText.size() - k, k) == 0;
        if (newEndsWithOldStart || newStartsWithOldEnd)
            return true;
    }
    return false;
}

}  // namespace

ResourcePathManager* ResourcePathManager::getManager() {
    static ResourcePathManager* instance = new ResourcePathManager();
    return instance;
}

ResourcePathManager::ResourcePathManager() : locale_(getDiviceLocale()) {}

std::string ResourcePathManager::localeSuffix(Locale locale) {
    const int index = static_cast<int>(locale);
    if (index < 0 || index > 3)
        return std::string();
    return kLocaleSuffixes[index];
}

// Pictures with words drawn in them come in a Chinese drawing too, "normal/zh/NAME.png"; in
// Chinese the game shows that one where the content has it.
std::string ResourcePathManager::getPath(std::string name) {
    std::string path = getPath(std::move(name), Locale_None);
    if (locale_ != Locale_Chinese || path.rfind(resolutionDirectory_, 0) != 0)
        return path;
    std::string chinese = path;
    chinese.insert(resolutionDirectory_.size(), kChineseDrawings);
    return hasResource(chinese) ? chinese : path;
}

std::string ResourcePathManager::getPathInLanguage(const std::string& path) {
    const std::string chinese = resolutionDirectory_ + kChineseDrawings;
    if (path.rfind(chinese, 0) == 0)
        return getPath(path.substr(chinese.size()));
    if (path.rfind(resolutionDirectory_, 0) == 0)
        return getPath(path.substr(resolutionDirectory_.size()));
    return path;
}

bool ResourcePathManager::hasResource(const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    const auto known = resourceExists_.find(full);
    if (known != resourceExists_.end())
        return known->second;
    const bool exists = files->isFileExist(full);
    resourceExists_.emplace(full, exists);
    return exists;
}

std::string ResourcePathManager::getPath_locale(std::string name) {
    return getPath(std::move(name), locale_);
}

std::string ResourcePathManager::getPath(std::string name, Locale locale) {
    // A name without a dot has no extension: the whole name is the base.
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    return filePrefixPath_ + resolutionDirectory_ + picNamePrefix_ + base + localeSuffix(locale) +
           resolutionSuffix_ + extension;
}

std::string ResourcePathManager::getShadowPath(std::string name) {
    return replace_all_distinct(name, ".png", "_shadow.png");
}

void ResourcePathManager::setLocale(Locale locale) {
    locale_ = locale;
    engine::log("ResourcePathManager::setLocale = [%s]", localeSuffix(locale).c_str());
}

Locale ResourcePathManager::getLocale() {
    return locale_;
}

Locale ResourcePathManager::changeLocale() {
    int next = static_cast<int>(locale_) + 1;
    if (next > 2)
        next = 1;
    locale_ = static_cast<Locale>(next);
    return locale_;
}

Locale ResourcePathManager::getDiviceLocale() {
    const engine::LanguageType language = engine::Application::getCurrentLanguage();
    for (const DeviceLanguage& entry : kDeviceLanguages) {
        if (entry.code == language) {
            engine::logText(entry.logLine);
            return entry.locale;
        }
    }
    return Locale_Other;
}

void ResourcePathManager::setEnableRetina(bool enable) {
    retina_ = enable;
    resolutionDirectory_ = "normal/";
    resolutionSuffix_.clear();
}

void ResourcePathManager::setPrefixPath(std::string prefix) {
    // The game keeps its pictures in one flat folder; a prefix is unexpected, so say so.
    GameAssert::raise("jni/../../Classes/ResourcePathManager", "setPrefixPath", 196);
    picNamePrefix_ = prefix;
    replace_all(picNamePrefix_, "/", "_");
    filePrefixPath_ = prefix;
}

std::string ResourcePathManager::getFilePrefixPath() {
    return filePrefixPath_ + resolutionDirectory_ + picNamePrefix_;
}

std::string ResourcePathManager::getPicNamePrefixPath() {
    return picNamePrefix_;
}

std::string& ResourcePathManager::replace_all(std::string& text, const std::string& oldText,
                                              const std::string& newText) {
    // Restarting each search at the beginning only ends when the replacement cannot recreate
    // the searched text; otherwise (and for an empty search text) it could grow the text or
    // cycle without end, so those cases replace left to right instead.
    if (oldText.empty())
        return text;
    if (mayRecreate(oldText, newText)) {
        return replace_all_distinct(text, oldText, newText);
    }
    for (std::size_t at = text.find(oldText); at != std::string::npos; at = text.find(oldText)) {
        text.replace(at, oldText.size(), newText);
    }
    return text;
}

std::string& ResourcePathManager::replace_all_distinct(std::string& text,
                                                       const std::string& oldText,
                                                       const std::string& newText) {
    // An empty search text matches everywhere and would never advance past itself.
    if (oldText.empty())
        return text;
    for (std::size_t at = text.find(oldText); at != std::string::npos;
         at = text.find(oldText, at + newText.size())) {
        text.replace(at, oldText.size(), newText);
    }
    return text;
}
