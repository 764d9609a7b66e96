/*
 * Shared support for fuzz targets: a game environment that lasts for the whole process, private
 * folders for generated files, and a way to report a broken property. Environments and folders are
 * made on first use and then reused, so inputs run against the same game and each target clears
 * captured output between them with forgetCaptures.
 */
#include "fuzz_env.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/ref.h"

namespace fuzzing {

namespace {

testing_env::GameTestEnv& makeEnv(const std::string& resourceRoot) {
    testing_env::GameTestEnv::Options options;
    options.resourceRoot = resourceRoot;
    // Never destroyed: the game's singletons outlive every input and reach the engine to the end.
    auto* env = new testing_env::GameTestEnv(options);
    return *env;
}

std::string makePrivateFolder(const char* kind) {
    // mkdtemp replaces the six X characters in this buffer, so it must be writable; the unique
    // name keeps parallel processes apart.
    std::string pattern = std::string("/tmp/embervale-fuzz-") + kind + "-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string("/tmp");
}

// Both the game environment and writeContentFile use this folder, so written content lands where
// the game looks for it.
const std::string& ownContentRoot() {
    static const std::string root = makePrivateFolder("content");
    return root;
}

const std::string& scratchRoot() {
    static const std::string root = makePrivateFolder("scratch");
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string writeScratchFile(const std::string& name, const std::string& text) {
    const std::string path = scratchRoot() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

void forgetCaptures(testing_env::GameTestEnv& env) {
    env.log().clear();
    env.messageBoxes().clear();
    // Releases what the input left in the pool, so objects do not pile up over a long run.
    engine::AutoreleasePool::instance().drain();
}

std::string textOf(const std::uint8_t* data, std::size_t size) {
    // The explicit length keeps NUL bytes in the text, and empty input does not touch data, which
    // may be null.
    return size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz target property broken: %s\n", what.c_str());
    std::fflush(stderr);
    // Aborting makes the fuzzer treat the broken property as a crash and keep the input.
    std::abort();
}

}  // namespace fuzzing
