#pragma once

// The game's assertion: shows a message box titled "Assert error" with the text
// "<source> function:<function> line:<line>" and returns, so the caller goes on with the next
// statement. Callers pass fixed source texts and line numbers (not __FILE__/__LINE__) so that the
// message stays the same whatever the build layout.
class GameAssert {
  public:
    // The title of every assertion message box (hosts recognise assertions by it).
    static constexpr const char* kTitle = "Assert error";

    static void raise(const char* source, const char* function, int line);
};
