// fp_loudness FILE.wav: prints the integrated loudness (LUFS) and the true peak (dBTP) of a WAV
// file, for the audio step that levels every sound (sounds.sh).
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Loudness.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fp_loudness FILE.wav\n");
        return 2;
    }
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(argv[1], &spec, &data, &length)) {
        std::fprintf(stderr, "fp_loudness: %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    // As mono 32-bit float at the file's own rate.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq) < 0) {
        std::fprintf(stderr, "fp_loudness: %s: %s\n", argv[1], SDL_GetError());
        SDL_FreeWAV(data);
        return 1;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(length) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        std::fprintf(stderr, "fp_loudness: %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    std::vector<float> mono(bytes / sizeof(float));
    std::memcpy(mono.data(), buffer.data(), mono.size() * sizeof(float));
    assetgen::Loudness l = assetgen::measureLoudness(mono, spec.freq);
    std::printf("%.2f %.2f\n", l.lufs, l.truePeakDb);
    return 0;
}
