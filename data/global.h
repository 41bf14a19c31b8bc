// Saved data and the slime catalogue.
//
//   Global::loadData();                       // once per run, by the home screen
//   for (const SlimeInfo& s : Global::m_slimeData.m_slimeList) { ... }
//   Global::m_slimeData.m_slimeList.insert(Global::m_slimeData.m_slimeList.begin(), made);
//   Global::saveData();                       // writes "slime_list" and flushes
//
//   Saved::AddCoins(1);                       // never overflows
//   if (Saved::IsColorUnlocked(12)) { ... }   // basic colours always, premium when bought
//
//   // Records are not checked on load, so read their fields through Catalogue:
//   Color c = Catalogue::ParseColorOr(rec.m_strColor, Color(1, 1, 1, 0));
//   std::string tex = Catalogue::TextureName(rec.m_nTexture);   // "" when unknown
//   if (auto tint = Catalogue::EffectTint(n)) { ... }
//   SlimeFeel feel = Catalogue::FeelOf(rec);   // physics kept where the slime stays stable
//
// Global holds the class-wide tables and the one copy of the saved list. Saved
// reads and writes every key of the settings store. Catalogue answers what a
// number or name from saved data stands for, and says "nothing" for anything
// out of range instead of indexing past a table.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/slime_info.h"
#include "platform/math.h"

class Global {
public:
    Global() = delete;

    // The saved slime list; filled by loadData, changed in place by callers.
    static inline SlimeInfoList m_slimeData;
    // The position in it of the slime being played; -1 for none.
    static inline int m_nPlaying = -1;
    // `slime` at the front of the list, saved; the slime being played keeps
    // its mark (its position moves on by one).
    static void AddSlimeFirst(SlimeInfo slime);

    // Slime kind of each first-run catalogue entry.
    static constexpr std::array<int, 23> m_consitencyType{1, 1, 1, 1, 0, 2, 2, 1, 1, 0, 1, 0,
                                                          2, 1, 1, 1, 1, 2, 2, 1, 1, 1, 2};
    // Per slime kind 0, 1, 2.
    static constexpr std::array<float, 3> m_RestDistanceScalar{0.95f, 0.95f, 0.55f};
    static constexpr std::array<float, 3> m_VelocityDamping{0.8f, 0.05f, 0.1f};
    static constexpr std::array<float, 3> m_fDelays{10.0f, 10.0f, 0.0f};  // seconds

    // Decoration tints. The fourth entry is one digit short and does not parse;
    // it is kept as it has always been stored, and Catalogue::EffectTint reads
    // it as "#9550CF5A", the alpha 5A all the other tints share.
    static constexpr std::array<std::string_view, 4> COLOR_EFFECT{"#1E92E55A", "#898A5E5A",
                                                                  "#8910575A", "#9550CFA"};

    // Counts a start, reads "slime_list" into m_slimeData and, when that holds
    // no slime, builds and saves the first-run catalogue. A text that cannot be
    // read in full is first copied to "slime_list.bad" (and logged), then what
    // could be read is saved.
    static void loadData();
    // Writes m_slimeData under "slime_list" and flushes the store.
    static void saveData();
    // "rateCount" + 1, then flushes the store.
    static void increaseRate();

    // The 23 ready-made slimes of a first run, textures 0 to 22 in order.
    static std::vector<SlimeInfo> FirstRunCatalogue();
};

// What a record puts into the slime, kept within the range where the slime
// stays stable (see Catalogue::FeelOf).
struct SlimeFeel {
    float restDistanceScalar = 0;
    float velocityDamping = 0;
    float delay = 0;       // seconds of release delay
    std::string adjusted;  // what was changed and why, for the log; "" when nothing was
};

namespace Catalogue {
inline constexpr int kTextureCount = 23;     // slime textures "0" .. "22"
inline constexpr int kEffectCount = 32;      // decoration pictures "effect0" .. "effect31"
inline constexpr int kBasicEffectCount = 9;  // decorations 0..8 are free, the rest premium
inline constexpr int kPremiumEffectCount = kEffectCount - kBasicEffectCount;

// The 15 colours of the creator and the level screen, by colour index.
inline constexpr std::array<std::string_view, 15> kPalette{
    "#FFD300FF", "#F77329FF", "#163ECCFF", "#0FA013FF", "#FF1E0BFF",
    "#0FA08CFF", "#A00F97FF", "#FF1493FF", "#000000FF", "#FFFFFFFF",  // basic
    "#EF70BFFF", "#ADFF2FFF", "#00FFFFFF", "#808000FF", "#964B00FF",  // premium 0..4
};
inline constexpr int kBasicColorCount = 10;
inline constexpr int kPremiumColorCount = int(kPalette.size()) - kBasicColorCount;
// What the premium colours are called, by premium number.
inline constexpr std::array<std::string_view, kPremiumColorCount> kPremiumColorNames{
    "Bubblegum", "Lime", "Aqua", "Olive", "Cocoa"};
// What a child calls each palette colour, by colour index: the basic ones,
// then the premium names above.
inline constexpr std::array<std::string_view, kPalette.size()> kColorNames{
    "Yellow", "Orange", "Blue",      "Green", "Red",  "Teal",  "Purple", "Pink",
    "Black",  "White",  "Bubblegum", "Lime",  "Aqua", "Olive", "Cocoa"};

// What the creator calls each slime kind, by kind.
inline constexpr std::array<std::string_view, 3> kKindNames{"Jelly", "Fluffy", "Putty"};
inline constexpr size_t kMaxNameLength = 24;  // code points in a slime's name

// The premium decorations the collection sells: decoration indexes 9..14, by
// premium number (the pictures further up only drop on the slime).
inline constexpr std::array<std::string_view, 6> kShopEffectNames{
    "Gem", "Gold star", "Butterfly", "Rainbow", "Crown", "Lollipop"};
inline constexpr int kShopEffectCount = int(kShopEffectNames.size());

// Sound clip names a slime can carry, in the creator's order.
inline constexpr std::array<std::string_view, 5> kSounds{"slime", "waves", "fire", "forest",
                                                         "rain"};

// The colour of a palette entry; nothing outside 0..14.
std::optional<Color> PaletteColor(int index);
// The text of a palette entry; "" outside 0..14.
std::string_view PaletteText(int index);
// The name of a palette colour; "" outside 0..14.
std::string_view ColorName(int index);
// The parsed tint of a COLOR_EFFECT entry; nothing outside 0..3.
std::optional<Color> EffectTint(int entry);
// A record's colour text parsed, or `fallback` when it does not parse.
Color ParseColorOr(std::string_view text, Color fallback);

// "5" for texture 5; "" for a number with no texture.
std::string TextureName(int texture);
bool IsKnownEffect(int effect);  // a decoration picture exists (0..31)
// "effect7" for decoration 7; "" for a number with no picture.
std::string EffectPictureName(int effect);
bool IsKnownThumb(std::string_view name);  // "food0" .. "food22"
bool IsKnownSound(std::string_view name);  // one of kSounds

// The ranges a record's physics are kept in, where a rubbed slime stays
// within a few units of its sheet. Damping is the share of its velocity a
// point keeps per frame: above 1 or below 0 every frame adds energy and the
// slime runs off. Springs with a rest scale of 0.1 pull so hard that the
// slime runs off as well; past 2 they go slack and a rub sinks it ever deeper.
inline constexpr float kMinVelocityDamping = 0.0f, kMaxVelocityDamping = 1.0f;
inline constexpr float kMinRestScale = 0.25f, kMaxRestScale = 2.0f;
inline constexpr float kMinDelay = 0.0f, kMaxDelay = 60.0f;
// The slime kind (0..2) a record plays as: that of its texture in the
// first-run catalogue, or kind 1 (what the slime starts as) for a texture the
// catalogue does not have.
int KindOf(const SlimeInfo& rec);
// The kind (0..2) whose springs are nearest to `rest` and `damping`: what a
// slime made in the creator (always texture 0) feels like.
int NearestKind(float restDistanceScalar, float velocityDamping);
// The index of a palette colour's text (any letter case); -1 for another.
int PaletteIndexOf(std::string_view colorText);
// The name a slime goes by when the player gave it none: its colour's and
// its kind's ("Pink Jelly", "Pink & Blue Jelly" or "Pink Swirl Jelly" with
// swirled colours), at most kMaxNameLength code points; a colour that is
// not the palette's is left out ("Jelly Slime").
std::string DefaultName(const SlimeInfo& rec);
// Whether a name is a clean line of at most kMaxNameLength code points, as
// the creator saves one (platform/utf8.h): nothing a label could not show.
bool IsShowableName(std::string_view name);
// What the list calls the slime: the player's name for it, cleaned (a name
// from saved data is not trusted), or its default.
std::string NameOf(const SlimeInfo& rec);
// The record's rest scale, damping and delay, each clamped into its range; a
// value that is not a finite number takes the kind's default.
SlimeFeel FeelOf(const SlimeInfo& rec);
}  // namespace Catalogue

// Every key of the settings store but the desktop window's ("windowWidth",
// "windowHeight", "windowFullScreen": platform/gfx/sdl_backend.h). Ints read
// as 0 when absent. The slime list
// (Global::saveData), "rateCount", "splash", the level, unlocks and purchases
// are flushed here; the coins, the gift day and repairs of unusable values are
// left to their callers' or the store's own flushing.
namespace Saved {
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kLevel = "Level";
inline constexpr std::string_view kLevelBackup = "Level.bad";
inline constexpr std::string_view kSlimeList = "slime_list";
inline constexpr std::string_view kSlimeListBackup = "slime_list.bad";
inline constexpr std::string_view kRateCount = "rateCount";
inline constexpr std::string_view kSplash = "splash";
inline constexpr std::string_view kGiftDay = "giftDay";  // day number of the last daily gift
std::string ColorKey(int n);                             // "color" + n, premium colour n
std::string EffectKey(int n);                            // "effect" + n, premium decoration n

// A stored number that is not an int (see SettingsStore::NotAnInt) is held
// to the int range, a debt past it forgiven (-1e30 reads as 0), rounded
// down, logged and stored as the int it reads as. Text reads as 0.
int Coins();
void SetCoins(int coins);
// Adds delta, stopping at the ends of the int range; returns the new balance.
int AddCoins(int delta);

// 0 when absent. A stored value that is not a whole number of at least 1
// (0, -5, 150.7, "abc") reads as 1: logged, its text kept under "Level.bad"
// and "Level" stored as 1. A whole number written otherwise ("12", 12.0,
// 1e30, held to the largest int) reads as that number, logged and stored as
// an int.
int Level();
void EnsureLevel();   // "Level" <- 1 when absent
int IncreaseLevel();  // +1, stopping at the largest int; flushed; returns the new level

// Premium items by premium number: owned when the key exists. Numbers with no
// item read as not owned and are never written. An unlock is flushed; a
// purchase takes `price` coins and unlocks the item in one flush, or, for an
// item owned already, a balance short of the price or a number with no item,
// writes nothing and returns false.
bool HasColor(int n);
void UnlockColor(int n);
bool BuyColor(int n, int price);
bool HasEffect(int n);
void UnlockEffect(int n);
bool BuyEffect(int n, int price);
// By colour index or decoration index: free items always, premium ones when
// owned, unknown indexes (including -1) never.
bool IsColorUnlocked(int colorIndex);
bool IsEffectUnlocked(int effectIndex);

std::string SlimeListText();  // "{}" when absent
void SetSlimeListText(std::string text);

int RateCount();

bool SplashSeen();
void SetSplashSeen();  // "splash" <- 1, then flushes the store

// The calendar day (Calendar::DayNumber) the last daily gift was claimed on;
// nothing before the first gift, or when the stored value is not a number.
std::optional<int> GiftDay();
void SetGiftDay(int day);
}  // namespace Saved
