/*
 * Builds a path from the prefix, test name and process id, then deletes whatever is there.
 */
#include "common/scratch_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_env {

std::filesystem::path freshScratchPath(const std::string& prefix) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // gtest has no current test info outside a running test, as in suite set-up.
    const std::string testName = info ? info->name() : "no-test";
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) /
                                       (prefix + "-" + testName + "-" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    return path;
}

}  // namespace testing_env
