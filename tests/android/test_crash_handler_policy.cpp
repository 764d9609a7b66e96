/*
 * Checks the decision on installing crash handlers against a table of environments.
 */
#include <gtest/gtest.h>

#include "CrashHandlerPolicy.h"

namespace {

TEST(CrashHandlerPolicyTest, InstallsWhereverTheVmLetsNativeHandlersChain) {
    struct Case {
        const char* where;
        bool insideJavaVm;
        bool builtForAndroid;
        bool desktopChainingLoaded;
        bool install;
    };
    // The second and third rows differ only in desktopChainingLoaded, so inside a desktop VM that
    // flag alone turns the answer.
    const Case cases[] = {
        {"no VM (the desktop host)", false, false, false, true},
        {"desktop VM with its signal chaining", true, false, true, true},
        {"desktop VM without it", true, false, false, false},
        // Android's runtime chains under names of its own: the desktop entry is never there.
        {"Android runtime", true, true, false, true},
        {"Android outside the runtime", false, true, false, true},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the label tells which row
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(
            crashHandlersMayBeInstalled(c.insideJavaVm, c.builtForAndroid, c.desktopChainingLoaded),
            c.install)
            << c.where;
}

}  // namespace
