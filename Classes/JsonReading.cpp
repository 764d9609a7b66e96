/*
 * Parses and writes JSON without letting the library's exceptions out, and reads typed members
 * with fallbacks. Each typed getter goes through one lookup that treats absent and null alike,
 * then checks convertibility before converting, because the conversion itself could throw. A
 * failed check is recorded and the fallback returned, so a caller can read a whole object and ask
 * once at the end whether it went well.
 */
#include "JsonReading.h"

#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <sstream>

namespace JsonReading {

namespace {

// Shared by all lookups that find nothing; being static, it lets get() return a reference that
// stays valid.
const Json::Value& nullValue() {
    static const Json::Value null;
    return null;
}

}  // namespace

bool parse(const std::string& text, Json::Value& root, std::string* errors) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxDepth;
    std::string why;
    bool ok = false;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        ok = reader->parse(text.data(), text.data() + text.size(), &root, &why);
    } catch (const std::exception& e) {
        // The reader throws on nesting beyond the stack limit.
        why = e.what();
        ok = false;
    }
    if (!ok) {
        // A failed parse can leave a half-filled tree, so the caller gets a null value instead.
        root = Json::Value();
        if (errors)
            *errors = why;
    }
    return ok;
}

// Only a reference is kept, so the value must outlive this reader. Null is accepted and acts as an
// object with no members.
Fields::Fields(const Json::Value& object) : object_(object) {
    if (!object_.isObject() && !object_.isNull())
        fail("the value is not an object");
}

const Json::Value* Fields::member(const char* key) const {
    if (!object_.isObject())
        return nullptr;
    // find() takes the key as a begin and end pointer, and unlike operator[] it never adds the
    // member.
    const Json::Value* found = object_.find(key, key + std::char_traits<char>::length(key));
    if (!found || found->isNull())
        return nullptr;
    return found;
}

bool Fields::has(const char* key) const {
    return member(key) != nullptr;
}

const Json::Value& Fields::get(const char* key) const {
    const Json::Value* found = member(key);
    return found ? *found : nullValue();
}

void Fields::fail(const std::string& why) {
    // Later failures are dropped: the first one is usually the cause.
    if (error_.empty())
        error_ = why;
}

int Fields::getInt(const char* key, int fallback) {
    const Json::Value* found = member(key);
    if (!found)
        return fallback;
    // As jsoncpp converts: a number within range (a fraction is cut toward zero) or a bool.
    if (!found->isConvertibleTo(Json::intValue)) {
        fail(std::string("\"") + key + "\" is not an int");
        return fallback;
    }
    return found->asInt();
}

float Fields::getFloat(const char* key, float fallback) {
    const Json::Value* found = member(key);
    if (!found)
        return fallback;
    // Any number, or a bool as 0 or 1.
    if (!found->isConvertibleTo(Json::realValue)) {
        fail(std::string("\"") + key + "\" is not a number");
        return fallback;
    }
    const double value = found->asDouble();
    // Checked while still a double, since narrowing an out-of-range value is undefined: 1e39
    // exceeds the float maximum of about 3.4e38 and gives the fallback.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        fail(std::string("\"") + key + "\" is out of range");
        return fallback;
    }
    return static_cast<float>(value);
}

bool Fields::getBool(const char* key, bool fallback) {
    const Json::Value* found = member(key);
    if (!found)
        return fallback;
    // A bool, or a number (true when not zero).
    if (!found->isConvertibleTo(Json::booleanValue)) {
        fail(std::string("\"") + key + "\" is not a bool");
        return fallback;
    }
    return found->asBool();
}

std::string Fields::getString(const char* key, const std::string& fallback) {
    const Json::Value* found = member(key);
    if (!found)
        return fallback;
    // Text, or a number or bool written out as text.
    if (!found->isConvertibleTo(Json::stringValue)) {
        fail(std::string("\"") + key + "\" is not a string");
        return fallback;
    }
    return found->asString();
}

std::string writeStyled(const Json::Value& value) {
    try {
        Json::StyledWriter writer;
        return writer.write(value);
    } catch (const std::exception&) {
        // Empty text stands for failure; a written value is never empty, as even an empty string
        // comes out as two quotes.
        return "";
    }
}

std::string writeCompact(const Json::Value& value) {
    try {
        Json::StreamWriterBuilder builder;
        // An empty indentation also drops the line breaks, which keeps the output on one line.
        builder["indentation"] = "";
        return Json::writeString(builder, value);
    } catch (const std::exception&) {
        return "";
    }
}

}  // namespace JsonReading
