/*
 * Runs one mono sound through libebur128 and returns its loudness and peaks; a value that cannot
 * be measured keeps its default of -99.
 */
#include "Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

Loudness measureLoudness(const std::vector<float>& mono, int rate) {
    Loudness out;
    if (rate <= 0 || mono.empty()) return out;
    ebur128_state* st = ebur128_init(1, static_cast<unsigned long>(rate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!st) return out;
    std::vector<float> samples = mono;
    // At 48000 Hz this is 19200 samples.
    const size_t block = static_cast<size_t>(rate) * 4 / 10;
    if (samples.size() < block) samples.resize(block, 0.0f);
    ebur128_add_frames_float(st, samples.data(), samples.size());
    double lufs = 0, sample = 0, truePeak = 0;
    // Guards log10 against zero; a linear 0.5 gives about -6 dB.
    auto db = [](double linear) { return linear > 0 ? std::max(-99.0, 20 * std::log10(linear)) : -99.0; };
    // Silence measures as minus infinity, which isfinite filters out.
    if (ebur128_loudness_global(st, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs)) out.lufs = std::max(-99.0, lufs);
    if (ebur128_sample_peak(st, 0, &sample) == EBUR128_SUCCESS) out.samplePeakDb = db(sample);
    if (ebur128_true_peak(st, 0, &truePeak) == EBUR128_SUCCESS) out.truePeakDb = db(truePeak);
    ebur128_destroy(&st);
    return out;
}

} // namespace assetgen
