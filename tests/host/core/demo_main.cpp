// The host with the demo application instead of the game: the generic script commands are
// tested on it, so their scenarios do not depend on the game's content.
#include <memory>

#include "host/core/DemoApplication.h"
#include "host/core/Host.h"

int main(int argc, char** argv) {
    return host::Host::main(argc, argv, [] { return std::make_unique<host::DemoApplication>(); });
}
