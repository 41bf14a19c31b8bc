// Transcendental functions built from + - * / and sqrt only, so every libm
// (glibc on the desktop, musl in the browser) gives bit-identical assets.
// Accuracy is around 1e-15 relative, far more than 8-bit pixels need.
#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen::dm {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTau = 6.28318530717958647692;

// floor for |x| < 2^62, without a libm call.
inline double Floor(double x) {
    double t = static_cast<double>(static_cast<int64_t>(x));
    return t > x ? t - 1.0 : t;
}

// sin on [-pi/4, pi/4].
inline double SinCore(double x) {
    double x2 = x * x;
    double p = 1.0 / 6227020800.0;  // 1/13!
    p = p * x2 - 1.0 / 39916800.0;
    p = p * x2 + 1.0 / 362880.0;
    p = p * x2 - 1.0 / 5040.0;
    p = p * x2 + 1.0 / 120.0;
    p = p * x2 - 1.0 / 6.0;
    return x + x * x2 * p;
}

// cos on [-pi/4, pi/4].
inline double CosCore(double x) {
    double x2 = x * x;
    double p = 1.0 / 87178291200.0;  // 1/14!
    p = p * x2 - 1.0 / 479001600.0;
    p = p * x2 + 1.0 / 3628800.0;
    p = p * x2 - 1.0 / 40320.0;
    p = p * x2 + 1.0 / 720.0;
    p = p * x2 - 1.0 / 24.0;
    p = p * x2 + 0.5;
    return 1.0 - x2 * p;
}

inline double Sin(double x) {
    double q = Floor(x / (kPi / 2) + 0.5);
    double r = x - q * (kPi / 2);
    int k = static_cast<int>(static_cast<int64_t>(q) & 3);
    switch (k) {
        case 0:
            return SinCore(r);
        case 1:
            return CosCore(r);
        case 2:
            return -SinCore(r);
        default:
            return -CosCore(r);
    }
}

inline double Cos(double x) {
    return Sin(x + kPi / 2);
}

inline double Exp(double x) {
    if (x < -700.0) return 0.0;
    if (x > 700.0) x = 700.0;
    constexpr double kLn2 = 0.69314718055994530942;
    double k = Floor(x / kLn2 + 0.5);
    double r = x - k * kLn2;
    // Taylor series; |r| <= ln2/2 so 14 terms reach double precision.
    double term = 1.0, sum = 1.0;
    for (int i = 1; i <= 14; ++i) {
        term = term * r / i;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));  // exact scaling
}

inline double Log(double x) {
    if (x <= 0.0) return -745.0;
    int e = 0;
    double m = std::frexp(x, &e);  // exact: m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --e;
    }
    double s = (m - 1.0) / (m + 1.0);
    double s2 = s * s;
    double sum = 0.0;
    for (int i = 25; i >= 1; i -= 2) sum = sum * s2 + 1.0 / i;
    return 2.0 * s * sum + e * 0.69314718055994530942;
}

inline double Pow(double base, double ex) {
    if (base <= 0.0) return 0.0;
    return Exp(ex * Log(base));
}

inline double Atan(double x) {
    bool neg = x < 0;
    if (neg) x = -x;
    bool inv = x > 1.0;
    if (inv) x = 1.0 / x;
    // Shift by pi/6 so the series argument stays below tan(pi/12).
    constexpr double kSqrt3 = 1.73205080756887729353;
    bool shifted = x > 0.26794919243112270;
    if (shifted) x = (x * kSqrt3 - 1.0) / (kSqrt3 + x);
    double x2 = x * x;
    double r = 0.0;
    for (int k = 15; k >= 0; --k) r = r * x2 + ((k % 2 == 0) ? 1.0 : -1.0) / (2 * k + 1);
    r *= x;
    if (shifted) r += kPi / 6;
    if (inv) r = kPi / 2 - r;
    return neg ? -r : r;
}

inline double Atan2(double y, double x) {
    if (x > 0) return Atan(y / x);
    if (x < 0) return y >= 0 ? Atan(y / x) + kPi : Atan(y / x) - kPi;
    if (y > 0) return kPi / 2;
    if (y < 0) return -kPi / 2;
    return 0.0;
}

inline double Tanh(double x) {
    if (x > 20) return 1.0;
    if (x < -20) return -1.0;
    double e = Exp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

// Float conveniences used throughout the generators.
inline float Sinf(float x) {
    return static_cast<float>(Sin(x));
}
inline float Cosf(float x) {
    return static_cast<float>(Cos(x));
}
inline float Expf(float x) {
    return static_cast<float>(Exp(x));
}
inline float Powf(float b, float e) {
    return static_cast<float>(Pow(b, e));
}
inline float Atan2f(float y, float x) {
    return static_cast<float>(Atan2(y, x));
}

}  // namespace assetgen::dm
