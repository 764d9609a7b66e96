/*
 * Answers from three facts about the process, passed in, without touching any signal.
 */
#include "CrashHandlerPolicy.h"

bool crashHandlersMayBeInstalled(bool insideJavaVm, bool builtForAndroid,
                                 bool desktopChainingLoaded) {
    if (!insideJavaVm || builtForAndroid)
        return true;
    return desktopChainingLoaded;
}
