/*
 * Gives the game's saved values typed access on top of the Prefs store, one key per value or
 * premium item. Counters are read, changed with a saturating add and written back. Unlock checks
 * turn a palette or decoration index into a premium number, then look for that item's key.
 */
#include <climits>

#include "global.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace Saved {

namespace {
int SaturatingAdd(int a, int b) {
    // The sum is formed in long long, where two ints cannot overflow, and only then cut back:
    // INT_MAX plus 1 stays INT_MAX.
    long long sum = (long long)a + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return int(sum);
}
}  // namespace

std::string ColorKey(int n) {
    return "color" + std::to_string(n);
}
std::string EffectKey(int n) {
    return "effect" + std::to_string(n);
}

int Coins() {
    return Prefs::GetInt(kCoin);
}
void SetCoins(int coins) {
    Prefs::SetInt(kCoin, coins);
}
int AddCoins(int delta) {
    int coins = SaturatingAdd(Coins(), delta);
    SetCoins(coins);
    return coins;
}

int Level() {
    return Prefs::GetInt(kLevel);
}
void EnsureLevel() {
    // Tests for the key, not the value, so a stored level of 0 is kept.
    if (!Prefs::HasKey(kLevel)) Prefs::SetInt(kLevel, 1);
}
int IncreaseLevel() {
    int level = SaturatingAdd(Level(), 1);
    Prefs::SetInt(kLevel, level);
    return level;
}

bool HasColor(int n) {
    // Only the key's presence counts, not its value. The range test comes first, so an unknown
    // number never reaches the store.
    return n >= 0 && n < Catalogue::kPremiumColorCount && Prefs::HasKey(ColorKey(n));
}
void UnlockColor(int n) {
    if (n < 0 || n >= Catalogue::kPremiumColorCount) {
        LogLine("data", "no premium colour " + std::to_string(n) + " to unlock");
        return;
    }
    Prefs::SetInt(ColorKey(n), 1);
}
bool HasEffect(int n) {
    return n >= 0 && n < Catalogue::kPremiumEffectCount && Prefs::HasKey(EffectKey(n));
}
void UnlockEffect(int n) {
    if (n < 0 || n >= Catalogue::kPremiumEffectCount) {
        LogLine("data", "no premium decoration " + std::to_string(n) + " to unlock");
        return;
    }
    Prefs::SetInt(EffectKey(n), 1);
}

bool IsColorUnlocked(int colorIndex) {
    if (colorIndex < 0 || colorIndex >= int(Catalogue::kPalette.size())) return false;
    return colorIndex < Catalogue::kBasicColorCount ||
           HasColor(colorIndex - Catalogue::kBasicColorCount);
}
bool IsEffectUnlocked(int effectIndex) {
    if (!Catalogue::IsKnownEffect(effectIndex)) return false;
    // Keys count from the first premium item: decoration 9 is looked up as "effect0", which is not
    // the picture name "effect0" of decoration 0.
    return effectIndex < Catalogue::kBasicEffectCount ||
           HasEffect(effectIndex - Catalogue::kBasicEffectCount);
}

std::string SlimeListText() {
    return Prefs::GetString(kSlimeList, "{}");
}
void SetSlimeListText(std::string text) {
    Prefs::SetString(kSlimeList, std::move(text));
}

int RateCount() {
    return Prefs::GetInt(kRateCount);
}

bool SplashSeen() {
    return Prefs::GetInt(kSplash) != 0;
}
void SetSplashSeen() {
    Prefs::SetInt(kSplash, 1);
    Prefs::Flush();
}

std::optional<int> GiftDay() {
    // Looks in the stored values directly, because GetInt reads an absent key as 0 and could not
    // tell that from day 0.
    const auto& values = Prefs::Store().values();
    auto it = values.find(kGiftDay);
    if (it == values.end()) return std::nullopt;
    if (const int* day = std::get_if<int>(&it->second)) return *day;
    return std::nullopt;
}
void SetGiftDay(int day) {
    Prefs::SetInt(kGiftDay, day);
}

}  // namespace Saved
