/*
 * Checks two layers of JSON reading: turning text into a value, and taking typed members out of
 * that value. JsonReading::parse either fills the root or refuses the text, leaving a null root
 * and an error message. JsonReading::Fields then wraps a parsed root and hands back either a
 * converted member or the caller's fallback. Absent and null members leave ok() true, while a
 * wrong type or range turns it false and keeps a message, so callers can read several members and
 * check once at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "JsonReading.h"

namespace {

// Uses EXPECT because ASSERT macros return nothing and cannot be used in a function with a result.
// A refused text is therefore reported but the test still runs on with the root it got.
Json::Value parsed(const std::string& text) {
    Json::Value root;
    EXPECT_TRUE(JsonReading::parse(text, root)) << text;
    return root;
}

TEST(JsonReadingTest, ParsesWithCommentsAndRefusesWhatIsNotJson) {
    Json::Value root;
    EXPECT_TRUE(JsonReading::parse("// note\n{ \"a\" : 1 /* inline */ }", root));
    EXPECT_EQ(root["a"], 1);

    struct Case {
        const char* name;
        std::string text;
    };
    // The nesting case uses brackets that balance, so depth alone can make it fail. The million
    // open brackets must come back as an ordinary refusal instead of exhausting the stack. 1e400
    // is valid JSON grammar but exceeds the largest double, about 1.8e308.
    const Case bad[] = {
        {"truncated", R"({"a":[1,2)"},
        {"nesting beyond the limit", std::string(JsonReading::kMaxDepth + 1, '[') +
                                         std::string(JsonReading::kMaxDepth + 1, ']')},
        {"very deep nesting", std::string(1000000, '[')},
        {"number beyond double", "[1e400]"},
        {"garbage", "\xff\xfe"},
    };
    for (const Case& c : bad) {
        std::string errors;
        // Starts from a non-null value so the isNull check below proves that a refused parse
        // resets the root.
        root = Json::Value(5);
        EXPECT_FALSE(JsonReading::parse(c.text, root, &errors)) << c.name;
        EXPECT_FALSE(errors.empty()) << c.name;
        EXPECT_TRUE(root.isNull()) << c.name;
    }
    EXPECT_TRUE(JsonReading::parse(
        std::string(JsonReading::kMaxDepth - 1, '[') + std::string(JsonReading::kMaxDepth - 1, ']'),
        root));
}

TEST(JsonReadingTest, MissingAndNullMembersGiveTheFallbackWithoutFailing) {
    const Json::Value root = parsed(R"({"n":null})");
    JsonReading::Fields fields(root);
    EXPECT_FALSE(fields.has("n"));
    EXPECT_FALSE(fields.has("absent"));
    EXPECT_EQ(fields.getInt("n", 7), 7);
    EXPECT_EQ(fields.getString("absent", "x"), "x");
    EXPECT_EQ(fields.getFloat("absent", 1.5f), 1.5f);
    EXPECT_TRUE(fields.getBool("n", true));
    EXPECT_TRUE(fields.get("absent").isNull());
    EXPECT_TRUE(fields.ok());
}

TEST(JsonReadingTest, WrongTypesAndRangesFailNamingTheFirstKey) {
    // 3000000000 is above the int maximum of 2147483647, and 1e300 is far above the float maximum
    // of about 3.4e38, though both fit a double. The two adjacent raw literals join into one
    // object.
    const Json::Value root =
        parsed(R"({"i":5,"d":2.0,"f":2.5,"big":3000000000,"s":"t","b":true,"huge":1e300,"arr":[],)"
               R"("zero":0})");
    struct Case {
        const char* what;
        // Tells whether the read gave the expected value; lambdas without captures convert to this
        // plain function pointer.
        bool (*read)(JsonReading::Fields&);
        // Expected state of ok() after the read, checked separately because a failed read still
        // returns its fallback.
        bool ok;
    };
    const Case cases[] = {
        {"int", [](JsonReading::Fields& f) { return f.getInt("i") == 5; }, true},
        {"integral double as int", [](JsonReading::Fields& f) { return f.getInt("d") == 2; }, true},
        // Converted as jsoncpp converts them, so hand-edited files keep working.
        {"fraction as int", [](JsonReading::Fields& f) { return f.getInt("f", -1) == 2; }, true},
        {"bool as int", [](JsonReading::Fields& f) { return f.getInt("b", -1) == 1; }, true},
        {"number as string", [](JsonReading::Fields& f) { return f.getString("i") == "5"; }, true},
        {"bool as string", [](JsonReading::Fields& f) { return f.getString("b") == "true"; }, true},
        {"fraction beyond int as int",
         [](JsonReading::Fields& f) { return f.getInt("huge", -1) == -1; }, false},
        {"array as int", [](JsonReading::Fields& f) { return f.getInt("arr", -1) == -1; }, false},
        {"string as bool", [](JsonReading::Fields& f) { return f.getBool("s", true); }, false},
        {"string as float", [](JsonReading::Fields& f) { return f.getFloat("s", -1.f) == -1.f; },
         false},
        {"int out of range", [](JsonReading::Fields& f) { return f.getInt("big", -1) == -1; },
         false},
        {"string as int", [](JsonReading::Fields& f) { return f.getInt("s", -1) == -1; }, false},
        {"int as float", [](JsonReading::Fields& f) { return f.getFloat("i") == 5.f; }, true},
        {"float beyond single precision",
         [](JsonReading::Fields& f) { return f.getFloat("huge", -1.f) == -1.f; }, false},
        {"bool as float", [](JsonReading::Fields& f) { return f.getFloat("b", -1.f) == 1.f; },
         true},
        {"int as bool", [](JsonReading::Fields& f) { return f.getBool("i", false); }, true},
        {"zero as bool", [](JsonReading::Fields& f) { return !f.getBool("zero", true); }, true},
        {"array as string", [](JsonReading::Fields& f) { return f.getString("arr", "-") == "-"; },
         false},
        {"string", [](JsonReading::Fields& f) { return f.getString("s") == "t"; }, true},
    };
    for (const Case& c : cases) {
        // A fresh Fields for every case, since a recorded error would otherwise carry over into
        // the next one.
        JsonReading::Fields fields(root);
        EXPECT_TRUE(c.read(fields)) << c.what;
        EXPECT_EQ(fields.ok(), c.ok) << c.what;
    }
    JsonReading::Fields fields(root);
    fields.getInt("s");
    // Reading the int 5 as a bool succeeds, so the message from the earlier failure on "s" has to
    // survive a later good read.
    fields.getBool("i");
    EXPECT_EQ(fields.error(), "\"s\" is not an int");
}

TEST(JsonReadingTest, AValueThatIsNotAnObjectFailsAtOnce) {
    // All three are valid JSON, so parsing passes and the failure comes from Fields itself.
    for (const char* text : {"[1]", "3", "\"text\""}) {
        const Json::Value root = parsed(text);
        JsonReading::Fields fields(root);
        EXPECT_FALSE(fields.ok()) << text;
        EXPECT_EQ(fields.getInt("a", 4), 4) << text;  // never throws on a non-object
        EXPECT_TRUE(fields.get("a").isNull()) << text;
    }
    // A default Json::Value is null, and a null root counts as having no members instead of as a
    // wrong type.
    const Json::Value null;
    JsonReading::Fields nullFields(null);
    EXPECT_TRUE(nullFields.ok());
}

}  // namespace
