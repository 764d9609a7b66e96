// The sound files the phone decodes itself (RIFF/WAVE): no crash and no read outside the
// input, whatever the sizes in the file claim; an accepted sound holds whole frames of a
// format the device takes, no more bytes than the input has.
#include <cstdint>
#include <string>

#include "fuzz_env.h"
#include "openal/wav_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto sound = engine::WavSound::decode(data, size, error);
    if (!sound) {
        if (error.empty())
            fuzzing::fail("a refused sound gives no reason");
        return 0;
    }
    const int frameBytes = sound->channels * sound->bitsPerSample / 8;
    if ((sound->channels != 1 && sound->channels != 2) ||
        (sound->bitsPerSample != 8 && sound->bitsPerSample != 16) || sound->sampleRate <= 0)
        fuzzing::fail("an accepted sound has a format the device does not take");
    if (sound->samples.size() % static_cast<std::size_t>(frameBytes) != 0 ||
        sound->samples.size() > size)
        fuzzing::fail("an accepted sound holds part of a frame or more bytes than the file");
    return 0;
}
