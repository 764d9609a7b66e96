/*
 * Sets up the game once per process for the fuzz targets and gives them helpers to place input,
 * clear captures and report a broken property. Each of the two environments sits in a
 * function-local static, so it is built on first use and shared by later inputs. Content files go
 * into a temporary folder that the second environment uses as its resource root.
 */
#include "fuzz_env.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fuzzing {

namespace {

testing_env::GameTestEnv& makeEnv(const std::string& resourceRoot) {
    testing_env::GameTestEnv::Options options;
    options.resourceRoot = resourceRoot;
    // Never destroyed: the game's singletons outlive every input and reach the engine to the end.
    auto* env = new testing_env::GameTestEnv(options);
    return *env;
}

const std::string& ownContentRoot() {
    static const std::string root = [] {
        // mkdtemp overwrites the trailing X characters in place, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/embervale-fuzz-content-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return made ? std::string(made) : std::string("/tmp");
    }();
    return root;
}

}  // namespace

testing_env::GameTestEnv& gameOnShippedContent() {
    static testing_env::GameTestEnv& env = makeEnv(EMBERVALE_RESOURCES_DIR);
    return env;
}

testing_env::GameTestEnv& gameOnOwnContent() {
    static testing_env::GameTestEnv& env = makeEnv(ownContentRoot());
    return env;
}

void writeContentFile(const std::string& relativePath, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(ownContentRoot()) / relativePath;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // Truncating keeps the tail of a longer earlier input out of this one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void forgetCaptures(testing_env::GameTestEnv& env) {
    env.log().clear();
    env.messageBoxes().clear();
}

std::string textOf(const std::uint8_t* data, std::size_t size) {
    return size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz target property broken: %s\n", what.c_str());
    std::fflush(stderr);
    // The abort is what makes a fuzzer record the current input as a crash.
    std::abort();
}

}  // namespace fuzzing
