#pragma once

// The game's assertion: shows a message box titled "Assert error" with the text
// "<source> function:<function> line:<line>" and returns, so the caller goes on with the next
// statement. Callers pass fixed source texts and line numbers (not __FILE__/__LINE__) so that the
// message stays the same whatever the build layout.
class GameAssert {
  public:
    static void raise(const char* source, const char* function, int line);
};
