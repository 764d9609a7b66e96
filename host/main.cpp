#include <memory>

#include "DemoApplication.h"
#include "Host.h"

int main(int argc, char** argv) {
    return host::Host::main(argc, argv, [] { return std::make_unique<host::DemoApplication>(); });
}
