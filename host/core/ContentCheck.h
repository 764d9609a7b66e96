#pragma once

#include <iostream>
#include <string>

namespace host {

// `embervale --check-content`: checks the content tree and lists every problem, one per line
// on `out`. Returns the process exit code: 0 when clean, 1 with problems, 2 when the directory
// is not there.
int runContentCheck(const std::string& resourcesDir, std::ostream& out = std::cout,
                    std::ostream& err = std::cerr);

}  // namespace host
