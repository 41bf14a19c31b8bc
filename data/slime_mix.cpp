/*
 * Turns a saved slime's colour texts into a lattice of colour shares, reads colours off it, and
 * builds such a lattice from sampled colours. Loading goes through Of, which checks the record and
 * has Unpack expand the swirl; At then blends the four nodes around a point. Saving runs the other
 * way: Fit solves for the shares at each node and hands the result to Pack. Both directions must
 * agree on node order and on how two shares form one character, or saved swirls come back changed.
 */
#include "data/slime_mix.h"

#include <algorithm>
#include <cmath>

#include "platform/color.h"

namespace {

// The length test insists on the alpha digits, whatever shorter forms ParseHtmlColor may take.
bool ParseColorText(std::string_view text, Color& out) {
    return text.size() == 9 && text[0] == '#' && ParseHtmlColor(text, out);
}

// Alpha is left out, so Fit matches red, green and blue only.
float Dot(const Color& a, const Color& b) {
    return a.r * b.r + a.g * b.g + a.b * b.b;
}

Color Minus(const Color& a, const Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}

}  // namespace

int SlimeMix::ValueOf(char c) {
    const size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : int(at);
}

std::optional<SlimeMix> SlimeMix::Of(const SlimeInfo& rec, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<SlimeMix> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Leaves without touching `why`, as success does; a caller that tests the text must clear it
    // first.
    if (rec.m_mixColors.empty() && rec.m_strMix.empty()) return std::nullopt;
    SlimeMix mix;
    if (!ParseColorText(rec.m_strColor, mix.base) || mix.base.a <= 0)
        return refuse("the colours are swirled into a slime without a colour of its own");
    if (rec.m_mixColors.empty() || rec.m_mixColors.size() > size_t(kMaxExtra))
        return refuse("a slime swirls one or two more colours");
    for (const std::string& text : rec.m_mixColors) {
        Color c;
        if (!ParseColorText(text, c)) return refuse("a swirled colour is not #RRGGBBAA");
        mix.extra.push_back(c);
    }
    std::optional<std::string> nodes = Unpack(rec.m_strMix);
    if (!nodes) return refuse("the swirl is not a whole lattice of the link alphabet");
    mix.nodes = std::move(*nodes);
    return mix;
}

std::string SlimeMix::Pack(std::string_view nodes) {
    std::string out;
    for (size_t i = 0; i < nodes.size();) {
        size_t run = 1;
        while (i + run < nodes.size() && nodes[i + run] == nodes[i]) ++run;
        // "A~4." is as long as "AAAA", and a shorter run would grow: "AAAAAB" packs to "A~5.B",
        // "AAAB" stays as it is.
        if (run >= 4)
            out += std::string(1, nodes[i]) + "~" + std::to_string(run) + ".";
        else
            out.append(run, nodes[i]);
        i += run;
    }
    return out;
}

std::optional<std::string> SlimeMix::Unpack(std::string_view text) {
    std::string nodes;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // '~' is outside the alphabet, so one with no character before it is refused here.
        if (ValueOf(c) < 0) return std::nullopt;
        if (i + 1 >= text.size() || text[i + 1] != '~') {
            nodes += c;
        } else {
            size_t run = 0, k = i + 2;
            for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
                run = run * 10 + size_t(text[k] - '0');
                // Tested after each digit, so a long row of digits can neither overflow `run` nor
                // ask for a huge append.
                if (run > kNodes) return std::nullopt;
            }
            if (k == i + 2 || k >= text.size() || text[k] != '.') return std::nullopt;
            nodes.append(run, c);
            // k is at the '.', which the loop's ++i then steps over.
            i = k;
        }
        if (nodes.size() > kNodes) return std::nullopt;
    }
    if (nodes.size() != kNodes) return std::nullopt;
    return nodes;
}

Color SlimeMix::At(float u, float v) const {
    // NaN would pass through clamp, and converting it to int is undefined, so it is replaced
    // first.
    const float fu = std::clamp(std::isfinite(u) ? u : 0.0f, 0.0f, 1.0f) * float(kColumns - 1);
    const float fv = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * float(kRows - 1);
    // Stopping one short of the last node keeps i0 + 1 and j0 + 1 on the lattice: u = 1 gives i0 =
    // 34 and s = 1, all weight on column 35.
    const int i0 = std::min(int(fu), kColumns - 2), j0 = std::min(int(fv), kRows - 2);
    const float s = fu - float(i0), t = fv - float(j0);
    float share[2] = {0, 0};
    for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj) {
            const size_t at = size_t(i0 + di) * size_t(kRows) + size_t(j0 + dj);
            const int value = at < nodes.size() ? std::max(ValueOf(nodes[at]), 0) : 0;
            const float weight = (di ? s : 1 - s) * (dj ? t : 1 - t);
            share[0] += weight * float(value / 8) / float(kSteps);
            share[1] += weight * float(value % 8) / float(kSteps);
        }
    Color c = base;
    for (size_t k = 0; k < extra.size() && k < 2; ++k) {
        // Measured from base, not from the running c, so the order of the extras does not matter.
        const Color d = Minus(extra[k], base);
        c = {c.r + d.r * share[k], c.g + d.g * share[k], c.b + d.b * share[k],
             c.a + d.a * share[k]};
    }
    return c;
}

std::string SlimeMix::Fit(Color base, const std::vector<Color>& extra,
                          const std::function<Color(float u, float v)>& sample) {
    std::string nodes(kNodes, kAlphabet[0]);
    if (extra.empty() || !sample) return Pack(nodes);
    const Color e1 = Minus(extra[0], base);
    // A zero difference makes a22 and det 0, which rules out the two-colour solution below.
    const Color e2 = extra.size() > 1 ? Minus(extra[1], base) : Color{0, 0, 0, 0};
    const float a11 = Dot(e1, e1), a12 = Dot(e1, e2), a22 = Dot(e2, e2);
    const float det = a11 * a22 - a12 * a12;
    auto level = [](float share) {
        return int(std::lround(std::clamp(std::isfinite(share) ? share : 0.0f, 0.0f, 1.0f) *
                               float(kSteps)));
    };
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            const Color d =
                Minus(sample(float(i) / float(kColumns - 1), float(j) / float(kRows - 1)), base);
            const float b1 = Dot(e1, d), b2 = Dot(e2, d);
            float s1 = 0, s2 = 0;
            // Two extras far enough apart: the least-squares pair; else each
            // along its own direction, the nearer one first.
            if (a22 > 1e-6f && det > 1e-4f * a11 * a22) {
                // Cramer's rule on the normal equations; det near 0 means the two directions are
                // almost parallel and the division would blow up.
                s1 = (b1 * a22 - b2 * a12) / det;
                s2 = (b2 * a11 - b1 * a12) / det;
            } else if (a11 > 1e-6f) {
                s1 = b1 / a11;
            } else if (a22 > 1e-6f) {
                s2 = b2 / a22;
            }
            s1 = std::clamp(s1, 0.0f, 1.0f), s2 = std::clamp(s2, 0.0f, 1.0f);
            // Scaling both keeps their proportion: 0.9 and 0.6 become 0.6 and 0.4, levels 4 and 3.
            if (s1 + s2 > 1) {
                const float sum = s1 + s2;
                s1 /= sum, s2 /= sum;
            }
            int l1 = level(s1), l2 = extra.size() > 1 ? level(s2) : 0;
            // Rounding can still overshoot: shares of 0.5 and 0.5 are 3.5 steps each and round to
            // 4 and 4, so the second drops to 3 and the node is 4 * 8 + 3 = 35, 'j'.
            if (l1 + l2 > kSteps) l2 = kSteps - l1;
            nodes[size_t(i) * size_t(kRows) + size_t(j)] = kAlphabet[size_t(l1 * 8 + l2)];
        }
    return Pack(nodes);
}
