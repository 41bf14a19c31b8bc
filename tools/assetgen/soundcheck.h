// Measurements of a generated sound, shared by the CLI report and the tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "assetgen.h"

namespace assetgen {

struct SoundStats {
    double seconds = 0;
    double peakDb = -200;  // dBFS of the largest sample
    double rmsDb = -200;
    double seamJump = 0;  // |first - last| sample, full scale = 1: the step heard at the loop point
    double p99Step = 0;   // 99th percentile of |sample - previous|, full scale = 1
    double edge = 0;  // max(|first|, |last|), full scale = 1: a click when a clip starts or stops
};

inline double Dbfs(double v) {
    return v > 0 ? 20.0 * std::log10(v) : -200.0;
}

inline SoundStats Measure(const Sound& s) {
    SoundStats st;
    const size_t n = s.samples.size();
    if (n == 0 || s.sampleRate <= 0) return st;
    st.seconds = static_cast<double>(n) / s.sampleRate;
    int peak = 0;
    double sum = 0;
    std::vector<int> steps;
    steps.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        int v = s.samples[i];
        peak = std::max(peak, std::abs(v));
        sum += static_cast<double>(v) * v;
        if (i) steps.push_back(std::abs(v - s.samples[i - 1]));
    }
    st.peakDb = Dbfs(peak / 32768.0);
    st.rmsDb = Dbfs(std::sqrt(sum / n) / 32768.0);
    st.seamJump = std::abs(s.samples[n - 1] - s.samples[0]) / 32768.0;
    st.edge = std::max(std::abs(static_cast<int>(s.samples[0])),
                       std::abs(static_cast<int>(s.samples[n - 1]))) /
              32768.0;
    if (!steps.empty()) {
        size_t k = steps.size() * 99 / 100;
        std::nth_element(steps.begin(), steps.begin() + k, steps.end());
        st.p99Step = steps[k] / 32768.0;
    }
    return st;
}

}  // namespace assetgen
