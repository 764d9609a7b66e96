#include "host/core/QuitSignals.h"

namespace host {

namespace {

// Written by the handler, read by the frame loop: the one thing a handler may safely touch.
volatile std::sig_atomic_t receivedSignal = 0;

void install(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Back to the default after the first one: a second Ctrl-C ends the process at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, previous);
}

}  // namespace

QuitSignals::QuitSignals() {
    receivedSignal = 0;
    install(SIGTERM, &QuitSignals::onSignal, &previousTerm_);
    install(SIGINT, &QuitSignals::onSignal, &previousInt_);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
    receivedSignal = 0;
}

void QuitSignals::onSignal(int signal) {
    receivedSignal = signal;
}

int QuitSignals::received() {
    return receivedSignal;
}

const char* QuitSignals::name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return "a signal";
    }
}

}  // namespace host
