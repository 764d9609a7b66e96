#pragma once

#include <set>
#include <string>
#include <vector>

class GameWind;

// Which decoded pictures the game keeps. A decoded room is several megabytes, and a phone has
// far less memory than the whole game's pictures need, so only these stay decoded: the
// pictures of the windows on screen, of their close-ups and of the windows one step away (a
// tap leads there, so they are decoded in the background before anyone asks). Every other
// picture that nothing shows is released, and decoded again when a window needs it.
class PictureResidency {
  public:
    enum class Hotspots { AllStates, CurrentStates };
    // A window's pictures: its background and the pictures of its hotspots' states, all of
    // them or the current ones only.
    static std::vector<std::string> picturesOf(const GameWind* wind, Hotspots hotspots);
    // The window, then every window its hotspots lead to, each once.
    static std::vector<const GameWind*> neighbourhoodOf(const GameWind* wind);
    // The pictures of the neighbourhoods of the windows on screen (either may be null), each
    // once, in the order they are wanted: the windows on screen first, with every state of
    // their hotspots (a tap shows the next at once), then those a step away as they are now.
    static std::vector<std::string> picturesNear(const GameWind* base, const GameWind* pop);
    // The pictures the launch leads to first: near the saved windows when a save is resumed,
    // else near the start window (every window's background when the texture cache keeps
    // every picture anyway).
    static std::vector<std::string> picturesForLaunch();

    enum class Prefetch { Yes, No };
    // Releases every picture that nothing shows and that is not wanted near the windows on
    // screen, and (with Prefetch::Yes) starts decoding the wanted ones not yet decoded.
    static void keepPicturesNear(const GameWind* base, const GameWind* pop, Prefetch prefetch);
};
