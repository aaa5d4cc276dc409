// SoundTool: renders a test sound to a WAV file (PCM, 8000 Hz, 8-bit, mono).
//
//   SoundTool <sound> <file.wav>            writes the sound to listen to
//   SoundTool --write-golden <directory>    replaces every golden WAV that SoundGoldenTest compares with
//
// The sounds are the key click, the error tone and one pass of each built-in alert sound but the
// songs, each after the start-up envelope (AudioRender.h). The goldens are only ever replaced by
// the second form, run by hand after the new sounds have been listened to.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/services/AudioRender.h"

namespace {

const GoldenSound* FindSound(const char* name)
{
    for (const GoldenSound& sound : GoldenSounds) {
        if (std::strcmp(sound.name, name) == 0) return &sound;
    }
    return nullptr;
}

bool Write(const GoldenSound& sound, const std::string& path)
{
    const Samples samples = sound.render();
    if (!WriteWav(path, samples)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes of samples\n", path.c_str(), samples.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-golden") == 0) {
        bool written = true;
        for (const GoldenSound& sound : GoldenSounds)
            written = Write(sound, std::string(argv[2]) + "/" + sound.name + ".wav") && written;
        return written ? 0 : 1;
    }
    const GoldenSound* sound = argc == 3 && std::strncmp(argv[1], "--", 2) != 0 ? FindSound(argv[1]) : nullptr;
    if (sound == nullptr) {
        std::fprintf(stderr, "usage: %s <sound> <file.wav> | --write-golden <directory>\n", argv[0]);
        std::fprintf(stderr, "sounds:");
        for (const GoldenSound& s : GoldenSounds) std::fprintf(stderr, " %s", s.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    return Write(*sound, argv[2]) ? 0 : 1;
}
