// One saved slime, the saved list, and the list's JSON text.
//
//   SlimeListRead r = ReadSlimeList(Prefs::GetString("slime_list", "{}"));
//   if (!r.complete) { /* something in the text could not be taken */ }
//   std::string text = SlimeListToJson(r.data);
//
// The text is one object {"m_slimeList": [ {...}, ... ]}, each record with its
// nine first members in declaration order, then those of the last three that
// are not empty (so a list of one-colour, unnamed slimes is written as it
// always was, and a build that knows only the nine still reads the slime
// with its first colour). Reading takes the members in any order and leaves
// a missing one at its default. Floats are written in the shortest form that
// reads back to the very same float.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A plain record; every field is saved. Records come from saved data and are
// not checked on load: look values up through the Catalogue helpers of
// data/global.h, which turn an unknown value into "nothing".
struct SlimeInfo {
    int m_nTexture = 0;               // texture resource name in decimal ("0".."22")
    float m_fRestDistanceScalar = 0;  // copied to the grid's rest-distance scale
    float m_fVelocityDamping = 0;     // copied to the grid's velocity damping
    float m_fDelay = 0;               // release delay, seconds
    std::string m_strMaterial;        // material resource name
    std::string m_strColor;           // "#RRGGBBAA"; alpha 00 = no colour
    int m_nEffect = 0;                // decoration index, negative = none
    std::string m_strSound;           // sound clip name
    std::string m_strThumb;           // thumbnail picture name
    std::string m_strName;            // the player's name for it; "" = none given
    // Up to two more colours swirled into m_strColor ("#RRGGBBAA"), and
    // where they lie (data/slime_mix.h); none: the slime has one colour.
    std::vector<std::string> m_mixColors;
    std::string m_strMix;

    bool operator==(const SlimeInfo&) const = default;
};

// The saved list, front first. An absent list and an empty one mean the same
// thing to every reader, so the list is simply empty until something is loaded.
struct SlimeInfoList {
    std::vector<SlimeInfo> m_slimeList;

    bool operator==(const SlimeInfoList&) const = default;
};

struct SlimeListRead {
    SlimeInfoList data;
    // False when the text is not JSON, is not shaped like the list, or holds a
    // value of the wrong type. What could be read is still in `data`: records
    // that are not objects are skipped, members of the wrong type keep their
    // defaults.
    bool complete = true;
};

SlimeListRead ReadSlimeList(std::string_view text);
// Two versions of a list that each went on from `was` (two browser tabs):
// `here` with the slimes `there` added at the front, newest first. A text
// that cannot be read in full gives `here` back as it is.
std::string JoinSlimeLists(std::string_view was, std::string_view here, std::string_view there);
std::string SlimeListToJson(const SlimeInfoList& list);
