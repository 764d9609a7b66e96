#pragma once

#include <json/json.h>

#include <string>

// Safe reading of outside JSON text: every reader of the game goes through here, so invalid
// bytes, wrong types, huge numbers and deep nesting give a logged failure instead of an exception.
namespace JsonReading {

// Deepest nesting accepted by parse(); deeper documents fail to parse.
constexpr int kMaxDepth = 64;

// Parses with comments allowed. False (with the reason in `errors` when given) on any failure;
// never throws.
bool parse(const std::string& text, Json::Value& root, std::string* errors = nullptr);

// Typed member access on an object. A member that is absent or null is "missing": the fallback
// is returned and nothing fails. A member is read as jsoncpp converts it (`isConvertibleTo` the
// wanted type: 1 for a bool, a number for a text, 1.5 cut to 1 for an int), so hand-edited files
// keep working. Any other type (or a number out of range) returns the fallback and marks the
// reader failed, naming the key.
class Fields {
  public:
    // A value that is neither an object nor null marks the reader failed at once.
    explicit Fields(const Json::Value& object);

    // Present and not null.
    bool has(const char* key) const;
    int getInt(const char* key, int fallback = 0);
    // Finite and within single-precision range.
    float getFloat(const char* key, float fallback = 0.f);
    bool getBool(const char* key, bool fallback = false);
    std::string getString(const char* key, const std::string& fallback = "");
    // The member itself (null when missing, or when the value is not an object).
    const Json::Value& get(const char* key) const;

    bool ok() const { return error_.empty(); }
    // What went wrong first ("" while ok).
    const std::string& error() const { return error_; }
    void fail(const std::string& why);

  private:
    const Json::Value* member(const char* key) const;

    const Json::Value& object_;
    std::string error_;
};

// Styled text of a value; never throws.
std::string writeStyled(const Json::Value& value);
// The same value as one line without spaces (read back by parse() to an equal value); never
// throws.
std::string writeCompact(const Json::Value& value);

}  // namespace JsonReading
