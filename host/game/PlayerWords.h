#pragma once

#include <map>
#include <string>

namespace host {

// The short names the content gives what a player sees: every window (room or close-up),
// every hotspot, every item (the "name" members of the window files and of props.txt).
struct ContentNames {
    struct Hotspot {
        std::string name;
        bool person = false;  // given things, rather than having things used on it
    };
    struct Window {
        std::string name;
        bool closeUp = false;  // a pop-up: a step is taken "at" it, not "in" it
    };
    std::map<int, Window> windows;
    std::map<int, Hotspot> hotspots;
    std::map<std::string, std::string> items;  // by enumeration name ("Props_Key")

    // Read from the content's config folder; what has no name stays out.
    static ContentNames read(const std::string& resourcesDir);
};

// The one way an action (a line of the script language, as the explorer and the hints write
// a step) is put in a player's words. It says where the step is taken and names the things
// by what the player sees ("In the corridor: give the old lady a ring"), never quoting words
// the player may not have seen. `window` is the window the action is taken in (-1: unknown).
std::string playerWords(const std::string& action, int window, const ContentNames& names);

}  // namespace host
