#pragma once

// Installs the native crash handler for the fatal signals (illegal instruction, abort, bus
// error, floating-point exception, segmentation fault, stack fault). Each handler runs once;
// the signal's default action follows when the fault repeats.
//
// Inside a Java VM the VM's own handlers must see their faults first: on Android the runtime's
// signal chain sees to that; a desktop VM needs its signal chaining loaded, and without it crash
// reporting stays off and says so in the log (see CrashHandlerPolicy.h).
void installCrashHandlers();

// The handler: reports the crash to the Java crash handler's "onNativeCrashed", once per
// process.
void android_sigaction(int signal);
