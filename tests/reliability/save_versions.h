// What the kill test's writer saves as version v: v coins and a slime list
// that is a function of v alone, so any file left behind names the version
// it claims to be and can be checked against it in full.
#pragma once

#include <cstdio>

#include "data/global.h"

inline SlimeInfoList SlimeListOfVersion(int v) {
    SlimeInfoList list;
    const int n = 1 + v % 23;
    for (int i = 0; i < n; ++i) {
        SlimeInfo s;
        s.m_nTexture = (v + i) % 23;
        s.m_fRestDistanceScalar = 0.55f + 0.01f * float(i);
        s.m_fVelocityDamping = 0.05f * float(1 + (v + i) % 16);
        s.m_fDelay = float(v % 60);
        s.m_strMaterial = "food";
        char color[16];
        std::snprintf(color, sizeof color, "#%02X%02X%02XFF", v & 255, (v >> 8) & 255, i);
        s.m_strColor = color;
        s.m_nEffect = (v + i) % 33 - 1;
        s.m_strSound = std::string(Catalogue::kSounds[size_t(v + i) % Catalogue::kSounds.size()]);
        s.m_strThumb = "food" + std::to_string(s.m_nTexture);
        list.m_slimeList.push_back(s);
    }
    return list;
}
