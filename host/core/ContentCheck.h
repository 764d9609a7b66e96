#pragma once

#include <iostream>
#include <string>

namespace host {

// `embervale --check-content`: checks the content tree and lists every problem, one per line
// on `out`. Returns the process exit code: 0 when clean, 1 with problems, 2 when the directory
// is not there.
int runContentCheck(const std::string& resourcesDir, std::ostream& out = std::cout,
                    std::ostream& err = std::cerr);

// Why the game cannot be played from `resourcesDir`, in one sentence for the player; empty when it
// can. Only what every screen needs is looked at (the window files and the built pictures): a
// content folder with a fault in one window still starts, and its assertions name the fault.
std::string unplayableContent(const std::string& resourcesDir);

}  // namespace host
