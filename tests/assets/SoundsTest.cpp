// The sounds as a child hears them, decoded by the same SDL_mixer as the app: every file at the
// loudness of its class (spoken words loudest, effects well under them, music under both), none
// clipping, and every background track looping with no gap and no click at the seam.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Loudness.h"
#include "Manifest.h"

namespace fp_assets_test {
namespace {

constexpr int kRate = 44100;

// Decodes mp3 files into mono float samples at 44.1 kHz.
class Decoder {
public:
    Decoder() {
        ok_ = SDL_Init(SDL_INIT_AUDIO) == 0 && (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) &&
              Mix_OpenAudio(kRate, AUDIO_F32SYS, 1, 1024) == 0;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        ok_ = ok_ && Mix_QuerySpec(&frequency, &format, &channels) && frequency == kRate && format == AUDIO_F32SYS &&
              channels == 1;
    }
    ~Decoder() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool ok() const { return ok_; }

    std::vector<float> decode(const std::string& name) const {
        std::vector<float> out;
        Mix_Chunk* chunk = Mix_LoadWAV((assetsDir() + name).c_str());
        if (!chunk) return out;
        out.resize(chunk->alen / sizeof(float));
        std::memcpy(out.data(), chunk->abuf, out.size() * sizeof(float));
        Mix_FreeChunk(chunk);
        return out;
    }

private:
    bool ok_ = false;
};

// content/loudness.txt: the loudness of each class.
std::map<std::string, double> loudnessTargets() {
    std::map<std::string, double> out;
    for (const ContentRow& r : readContentTable("loudness.txt")) out[r.cells.at(0)] = std::stod(r.cells.at(1));
    return out;
}

std::string classOf(const std::string& kind) { return kind == "sound" ? "effect" : kind; }

TEST(Sounds, EveryFileHasTheLoudnessOfItsClassAndNoneClips) {
    Decoder decoder;
    ASSERT_TRUE(decoder.ok()) << Mix_GetError();
    std::map<std::string, double> target = loudnessTargets();
    ASSERT_EQ(target.size(), 3u);
    // The classes among themselves: words above effects by at least 6 LU, music under both.
    EXPECT_LE(target["effect"], target["voice"] - 6);
    EXPECT_LT(target["music"], target["effect"]);

    std::map<std::string, std::pair<double, double>> range;   // class → quietest, loudest
    std::vector<std::string> bad;
    for (const ManifestEntry& e : loadManifest()) {
        if (e.kind != "music" && e.kind != "voice" && e.kind != "sound") continue;
        std::vector<float> samples = decoder.decode(e.name);
        if (samples.empty()) {
            bad.push_back(e.name + ": does not decode");
            continue;
        }
        std::string c = classOf(e.kind);
        assetgen::Loudness l = assetgen::measureLoudness(samples, kRate);
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        if (std::fabs(l.lufs - target[c]) > 1.0)
            bad.push_back(e.name + ": " + std::to_string(l.lufs) + " LUFS, the " + c + " level is " + std::to_string(target[c]));
        if (peak >= 0.95f) bad.push_back(e.name + ": peaks at " + std::to_string(20 * std::log10(peak)) + " dBFS");
        auto [it, fresh] = range.try_emplace(c, l.lufs, l.lufs);
        it->second.first = std::min(it->second.first, l.lufs);
        it->second.second = std::max(it->second.second, l.lufs);
    }
    EXPECT_TRUE(bad.empty()) << bad.size() << " sounds off their level:\n" << joinLines(bad);
    ASSERT_EQ(range.size(), 3u);
    EXPECT_LE(range["effect"].second, range["voice"].first - 6) << "the loudest effect is too close to the quietest word";
    EXPECT_LT(range["music"].second, range["effect"].first) << "a music track is as loud as an effect";
}

// Level (dB) of a stretch of samples relative to full scale.
double rmsDb(const float* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
    return 10 * std::log10(std::max(sum / std::max<size_t>(n, 1), 1e-20));
}

// The largest step between neighbouring samples in a stretch.
float largestStep(const float* s, size_t n) {
    float m = 0;
    for (size_t i = 1; i < n; ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

TEST(Sounds, EveryMusicTrackLoopsWithoutAGapOrAClick) {
    Decoder decoder;
    ASSERT_TRUE(decoder.ok()) << Mix_GetError();
    const size_t edge = kRate / 20;   // 50 ms
    std::vector<std::string> bad;
    int tracks = 0;
    for (const ManifestEntry& e : loadManifest()) {
        if (e.kind != "music") continue;
        ++tracks;
        std::vector<float> s = decoder.decode(e.name);
        if (s.size() < 4 * edge) {
            bad.push_back(e.name + ": too short to loop");
            continue;
        }
        const float* head = s.data();
        const float* tail = s.data() + s.size() - edge;
        double whole = rmsDb(s.data(), s.size()), first = rmsDb(head, edge), last = rmsDb(tail, edge);
        // No gap: the music still sounds in the last 50 ms and already sounds in the first (the
        // end of a note dying away is some 10-20 dB under the track, near-silence 40 dB and more).
        if (last < whole - 24) bad.push_back(e.name + ": the last 50 ms are " + std::to_string(whole - last) + " dB under the track");
        if (first < whole - 24) bad.push_back(e.name + ": the first 50 ms are " + std::to_string(whole - first) + " dB under the track");
        // No click: the step from the last sample to the first is no larger than the steps the
        // waveform takes on either side of the seam.
        float seam = std::fabs(s.front() - s.back());
        float around = std::max(largestStep(head, edge), largestStep(tail, edge));
        if (seam > around * 1.1f + 1e-4f)
            bad.push_back(e.name + ": a step of " + std::to_string(seam) + " at the seam against " + std::to_string(around) + " around it");
    }
    EXPECT_GT(tracks, 0);
    EXPECT_TRUE(bad.empty()) << joinLines(bad);
}

TEST(Sounds, EveryMusicTrackEndsAtTheLevelItStartsAt) {
    // A loop whose last notes die away into its seam dips once per pass: the end must run on into
    // the start at the same level.
    Decoder decoder;
    ASSERT_TRUE(decoder.ok()) << Mix_GetError();
    const size_t edge = kRate / 10;   // 100 ms
    std::vector<std::string> bad;
    for (const ManifestEntry& e : loadManifest()) {
        if (e.kind != "music") continue;
        std::vector<float> s = decoder.decode(e.name);
        if (s.size() < 4 * edge) continue;   // reported by the test above
        const double first = rmsDb(s.data(), edge), last = rmsDb(s.data() + s.size() - edge, edge);
        if (std::fabs(first - last) > 4)
            bad.push_back(e.name + ": starts at " + std::to_string(first) + " dBFS, ends at " + std::to_string(last));
    }
    EXPECT_TRUE(bad.empty()) << joinLines(bad);
}

} // namespace
} // namespace fp_assets_test
