#pragma once

// Whether the native crash handlers may be installed in this process.
//
// Outside a Java VM they always may. Inside one, the VM must see its own faults first (it uses
// faults for null checks and safepoints):
// - Android's runtime routes every handler that native code installs through its signal chain,
//   behind its own handlers, so there they always may;
// - a desktop VM does so only when its signal-chaining library is loaded.
bool crashHandlersMayBeInstalled(bool insideJavaVm, bool builtForAndroid,
                                 bool desktopChainingLoaded);

// True in the Android build.
constexpr bool kBuiltForAndroid =
#ifdef __ANDROID__
    true;
#else
    false;
#endif
