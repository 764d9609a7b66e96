#pragma once

#include <filesystem>
#include <string>

namespace testing_env {

// A scratch path for the running test: under the test's temporary folder, named after PREFIX,
// the test and the process id (other checkouts on the machine run the same tests at the same
// time), and removed with everything in it if a run before left it. It is not created.
std::filesystem::path freshScratchPath(const std::string& prefix);

}  // namespace testing_env
