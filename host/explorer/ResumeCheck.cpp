/*
 * Works on the JSON text of state keys: one function puts the differences between two keys into
 * words, the other turns one key into script lines that check a running game. Both walk the
 * members of the expected key and share helpers that accept a kind or a hotspot state written
 * either as a string or as a number.
 */
#include "host/explorer/ResumeCheck.h"

#include <json/json.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "JsonReading.h"
#include "host/game/GameScriptCommands.h"
#include "host/script/ScriptText.h"

namespace host::explorer {

namespace {

// The explorer's own keys and messages: a text that does not parse reads as null.
Json::Value parse(const std::string& text) {
    Json::Value value;
    // Reset on failure, so nothing stored before the parser stopped gets through. A null value has
    // no members, so the loops over it simply do nothing.
    if (!JsonReading::parse(text, value))
        value = Json::Value();
    return value;
}

// A kind as the keys write it: its name in the resume key, its value in the explorer's own.
std::string kindName(const Json::Value& kind) {
    return kind.isString() ? kind.asString() : propsKindName(kind.asInt());
}

// Joins the names with single blanks. An empty list and a member the key lacks both read as
// "nothing".
std::string kindsText(const Json::Value& kinds) {
    std::string text;
    for (const Json::Value& kind : kinds)
        text += (text.empty() ? "" : " ") + kindName(kind);
    return text.empty() ? "nothing" : text;
}

// The keys write a state "TAG#INDEX", with "*" after it where its selection counts.
std::string hotspotStateTag(const Json::Value& state) {
    // "105#2*" gives "105", and so does the plain number 105. With neither mark in the text,
    // find_first_of returns npos and the whole text is kept.
    const std::string text = state.isString() ? state.asString() : std::to_string(state.asInt());
    return text.substr(0, text.find_first_of("#*"));
}

// The place in the hotspot's list, where the key writes one.
std::optional<int> hotspotStateIndex(const Json::Value& state) {
    const std::string text = state.isString() ? state.asString() : std::string();
    const std::size_t hash = text.find('#');
    if (hash == std::string::npos)
        return std::nullopt;
    // atoi stops at the first character that is no digit, so "105#2*" gives 2 despite the star.
    return std::atoi(text.c_str() + hash + 1);
}

}  // namespace

std::string ResumeCheck::describeDifference(const std::string& expectedKey,
                                            const std::string& resumedKey) {
    // Both are const on purpose: reading an absent member of a const value gives null, while on a
    // non-const one it would insert the member.
    const Json::Value expected = parse(expectedKey);
    const Json::Value resumed = parse(resumedKey);
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    for (const std::string& member : expected.getMemberNames()) {
        // A member the resumed key lacks compares as null and is reported as a difference.
        if (expected[member] == resumed[member])
            continue;
        if (member == "bag" || member == "held" || member == "lying") {
            add(member + ": " + kindsText(expected[member]) + " before, " +
                kindsText(resumed[member]) + " resumed");
        } else if (member == "hotspots") {
            // Walks the expected hotspots only. A window or hotspot missing from the resumed key
            // reads as null at each step down and ends up as "none".
            for (const std::string& wind : expected[member].getMemberNames())
                for (const std::string& npc : expected[member][wind].getMemberNames()) {
                    const Json::Value& before = expected[member][wind][npc];
                    const Json::Value& after = resumed[member][wind][npc];
                    // States are cut to 12 characters, quotes included, to keep the line short.
                    if (before != after)
                        add("hotspot " + npc + " of window " + wind + ": " +
                            Json::FastWriter().write(before).substr(0, 12) + " before, " +
                            (after.isNull() ? std::string("none")
                                            : Json::FastWriter().write(after).substr(0, 12)) +
                            " resumed");
                }
        } else {
            // An empty indentation makes the writer put the whole value on one line.
            Json::StreamWriterBuilder writer;
            writer["indentation"] = "";
            add(member + ": " + Json::writeString(writer, expected[member]) + " before, " +
                Json::writeString(writer, resumed[member]) + " resumed");
        }
    }
    // FastWriter ends its text with a newline, which the short states above still carry; blanks
    // keep the description on one line.
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    // Reached with empty text when a key did not parse, or when the difference lies in something
    // only the resumed key has.
    return text.empty() ? "the resumed state differs" : text;
}

std::string ResumeCheck::expectations(const std::string& expectedKey) {
    const Json::Value expected = parse(expectedKey);
    std::vector<std::string> lines{ScriptText::expectWindow(expected["base"].asInt()),
                                   ScriptText::expectPop(expected["pop"].asInt())};
    // Repeated kinds become one line with their number: a bag with Props_Mask twice expects two of
    // it. The map also puts the lines in name order.
    std::map<std::string, int> counts;
    for (const Json::Value& kind : expected["bag"])
        ++counts[kindName(kind)];
    for (const auto& [name, count] : counts)
        lines.push_back(ScriptText::expectItem(name, count));
    // A kind that was held but is no longer in the bag must be absent after resuming; those still
    // in the bag already have their count checked.
    for (const Json::Value& kind : expected["held"])
        if (!counts.count(kindName(kind)))
            lines.push_back(ScriptText::expectNoItem(kindName(kind)));
    lines.push_back(ScriptText::expectUsedMasks(expected["masks"].asInt()));
    const Json::Value& windows = expected["hotspots"];
    // Window and hotspot names must be decimal numbers, since std::stoi throws on anything else.
    for (const std::string& wind : windows.getMemberNames())
        for (const std::string& npc : windows[wind].getMemberNames()) {
            const Json::Value& state = windows[wind][npc];
            lines.push_back(
                ScriptText::expectState(std::stoi(npc), hotspotStateTag(state), std::stoi(wind)));
            // The index is checked only where the key writes one; for other states the tag alone
            // has to match.
            if (const std::optional<int> index = hotspotStateIndex(state))
                lines.push_back(
                    ScriptText::expectStateIndex(std::stoi(npc), *index, std::stoi(wind)));
        }
    return ScriptText::lines(lines);
}

}  // namespace host::explorer
