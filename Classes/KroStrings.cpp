/*
 * Loads a JSON list of key and value pairs into one static map and answers text lookups from it.
 * init() empties the map, fills it from the file and last has LanguageTexts lay the current
 * language over it, which comes back in through overrideValues(). Until something fills the map,
 * lookups give empty text.
 */
#include "KroStrings.h"

#include "GameAssert.h"
#include "JsonReading.h"
#include "KroFileUtiles.h"
#include "LanguageTexts.h"
#include "engine/log.h"

std::map<std::string, std::string> KroStrings::data;

namespace {

const char* const kStringsFile = "config/strings.txt";

}  // namespace

bool KroStrings::init() {
    data.clear();
    unsigned long size = 0;
    unsigned char* buffer =
        KroFileUtiles::getKroFileUtiles()->readResourceFile(kStringsFile, &size);
    // An empty file counts as success: the map stays empty and no language words are laid over it.
    // The buffer is owned here, hence the release before returning.
    if (size == 0) {
        delete[] buffer;
        engine::log("KroStrings::init ----> file [%s] have no content.", kStringsFile);
        return true;
    }
    if (!buffer) {
        engine::log("KroStrings::init ----> doc is NULL , open Error!");
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(buffer), size);
    delete[] buffer;
    Json::Value root;
    if (!JsonReading::parse(text, root) || !(root.isObject() || root.isNull())) {
        engine::log("KroStrings::init,reader.parse failed! [%s]", kStringsFile);
        engine::logText(text);
        GameAssert::raise("jni/../../Classes/KroStrings", "init", 32);
        return false;
    }
    JsonReading::Fields fields(root);
    const Json::Value& strings = fields.get("strings");
    if (strings.isArray()) {
        for (const Json::Value& element : strings) {
            JsonReading::Fields entry(element);
            const std::string key = entry.getString("key");
            const std::string value = entry.getString("value");
            // An element of the wrong shape is skipped rather than filed under a wrong key.
            if (!entry.ok()) {
                engine::log("KroStrings::init ----> skip a bad element: %s", entry.error().c_str());
                continue;
            }
            data.emplace(key, value);
        }
    }
    LanguageTexts::getTexts()->applyToStrings();
    engine::log("KroStrings::init success !");
    return true;
}

// Assignment lets the last duplicate win, unlike the load, and also adds keys the file lacks. An
// element without both strings is passed over.
void KroStrings::overrideValues(const Json::Value& strings) {
    if (!strings.isArray())
        return;
    for (const Json::Value& element : strings) {
        if (element.isObject() && element["key"].isString() && element["value"].isString())
            data[element["key"].asString()] = element["value"].asString();
    }
}

std::string KroStrings::getValue(std::string key) {
    // find() rather than operator[], which would insert an empty entry for an unknown key.
    const auto found = data.find(key);
    return found == data.end() ? "" : found->second;
}
