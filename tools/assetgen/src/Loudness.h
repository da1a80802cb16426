#pragma once

#include <vector>

namespace assetgen {

// How loud a sound is: EBU R128 / ITU-R BS.1770 integrated loudness (LUFS) and its peaks.
struct Loudness {
    double lufs = -99;        // -99 for silence
    double samplePeakDb = -99; // dBFS
    double truePeakDb = -99;   // dBTP (the peak between samples, 4× oversampled)
};

// Measures mono samples at `rate` Hz (one channel of weight 1). Integrated loudness gates in
// blocks of 400 ms, so a sound shorter than that is measured with silence after it up to one
// block: a click has the loudness of the block it sounds in, not no loudness at all. The
// generator levels its sounds with this and the asset tests check them with it.
Loudness measureLoudness(const std::vector<float>& mono, int rate);

} // namespace assetgen
