// Measuring recorded sound in tests: WAV files the recorder writes, an FFT,
// levels, the largest step between two samples, and a spectrum's shape.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sound_analysis {

struct Recording {
    int rate = 0;
    std::vector<float> left, right;  // -1..1
};

// A 16-bit stereo PCM WAV as the recorder writes it (a 44-byte header);
// empty when it is not one.
inline Recording ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording r;
    auto u32 = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    };
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" || b[22] != 2 ||
        b[34] != 16)
        return r;
    r.rate = int(u32(24));
    const size_t frames = std::min<size_t>(u32(40), b.size() - 44) / 4;
    for (size_t i = 0; i < frames; ++i) {
        const auto l = int16_t(b[44 + 4 * i] | b[45 + 4 * i] << 8);
        const auto rr = int16_t(b[46 + 4 * i] | b[47 + 4 * i] << 8);
        r.left.push_back(l / 32768.0f);
        r.right.push_back(rr / 32768.0f);
    }
    return r;
}

inline double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

inline float MaxStep(const std::vector<float>& s, size_t from, size_t to) {
    float m = 0;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, s.size()); ++i)
        m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

using Complex = std::complex<double>;

// In place; the size a power of two.
inline void Fft(std::vector<Complex>& a, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    std::vector<Complex> twiddle(n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        twiddle[k] = std::polar(1.0, 2 * M_PI * double(k) / double(n) * (inverse ? 1 : -1));
    for (size_t len = 2; len <= n; len <<= 1) {
        const size_t stride = n / len;
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k) {
                const Complex u = a[i + k], v = a[i + k + len / 2] * twiddle[k * stride];
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
    }
    if (inverse)
        for (Complex& x : a) x /= double(n);
}

// The share of the energy in each octave from 62.5 Hz up (the last band
// takes the rest), averaged over 4096-sample slices of s[from, to).
inline std::vector<double> OctaveShares(const std::vector<float>& s, size_t from, size_t to,
                                        int rate, int bands = 8) {
    constexpr size_t kN = 4096;
    std::vector<double> energy(size_t(bands), 0.0);
    for (size_t at = from; at + kN <= std::min(to, s.size()); at += kN) {
        std::vector<Complex> a(kN);
        for (size_t i = 0; i < kN; ++i)
            a[i] = s[at + i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kN));
        Fft(a, false);
        for (size_t k = 1; k < kN / 2; ++k) {
            const double f = double(k) * rate / kN;
            int band = f < 62.5 ? 0 : std::min(bands - 1, int(std::log2(f / 62.5)));
            energy[size_t(band)] += std::norm(a[k]);
        }
    }
    double total = 0;
    for (double e : energy) total += e;
    for (double& e : energy) e = total > 0 ? e / total : 0;
    return energy;
}

// How far apart two spectra's shapes are: the sum of the differences of their shares.
inline double ShapeDistance(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) d += std::fabs(a[i] - b[i]);
    return d;
}

}  // namespace sound_analysis
