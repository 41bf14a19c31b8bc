#include <charconv>
#include <climits>
#include <cmath>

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
    if (const SettingsStore::NotAnInt* odd = Prefs::Store().NumberNotAnInt(kCoin)) {
        // Held to the int range, with a debt past it forgiven; stored as the
        // int it reads as, so this is said once.
        const int coins = odd->value < double(INT_MIN) ? 0 : Prefs::GetInt(kCoin);
        LogLine("data", "the stored \"coin\" " + odd->text + " is not an int; the balance is " +
                            std::to_string(coins));
        SetCoins(coins);
        return coins;
    }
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
    const SettingsStore& store = Prefs::Store();
    auto it = store.values().find(kLevel);
    if (it == store.values().end()) return 0;
    std::optional<int> level;  // what a stored value that is not a plain level still means
    std::string text;
    if (const SettingsStore::NotAnInt* odd = store.NumberNotAnInt(kLevel)) {
        text = odd->text;
        if (odd->value >= 1 && std::floor(odd->value) == odd->value) level = store.GetInt(kLevel);
    } else if (const int* n = std::get_if<int>(&it->second)) {
        if (*n >= 1) return *n;
        text = std::to_string(*n);
    } else {
        // A level written as text by hand: its digits still count.
        text = std::get<std::string>(it->second);
        int digits = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), digits);
        if (ec == std::errc() && end == text.data() + text.size() && digits >= 1 && text[0] != '0')
            level = digits;
    }
    // Stored as a plain int, so this is said once.
    if (level) {
        LogLine("data", "the stored \"Level\" " + LogQuote(text) + " is not an int; read it as " +
                            std::to_string(*level));
        Prefs::SetInt(kLevel, *level);
        return *level;
    }
    Prefs::SetString(kLevelBackup, text);
    Prefs::SetInt(kLevel, 1);
    LogLine("data", "the stored \"Level\" " + LogQuote(text) +
                        " is not a whole number of at least 1; read it as 1 and kept its text "
                        "under \"Level.bad\"");
    return 1;
}
void EnsureLevel() {
    if (!Prefs::HasKey(kLevel)) Prefs::SetInt(kLevel, 1);
}
int IncreaseLevel() {
    int level = SaturatingAdd(Level(), 1);
    Prefs::SetInt(kLevel, level);
    // A level won must outlive a crash right after the win.
    Prefs::Flush();
    return level;
}

namespace {
// Writes premium item n's key, unflushed; false for a number with no item.
bool Unlock(bool color, int n) {
    if (n < 0 || n >= (color ? Catalogue::kPremiumColorCount : Catalogue::kPremiumEffectCount)) {
        LogLine("data", std::string("no premium ") + (color ? "colour " : "decoration ") +
                            std::to_string(n) + " to unlock");
        return false;
    }
    Prefs::SetInt(color ? ColorKey(n) : EffectKey(n), 1);
    return true;
}

bool Buy(bool color, int n, int price) {
    if (color ? HasColor(n) : HasEffect(n)) return false;
    if (price < 0 || Coins() < price || !Unlock(color, n)) return false;
    AddCoins(-price);
    // The item and its price in one write: a crash between two would give
    // the item away or take the coins for nothing.
    Prefs::Flush();
    return true;
}
}  // namespace

bool HasColor(int n) {
    return n >= 0 && n < Catalogue::kPremiumColorCount && Prefs::HasKey(ColorKey(n));
}
void UnlockColor(int n) {
    if (Unlock(true, n)) Prefs::Flush();
}
bool BuyColor(int n, int price) {
    return Buy(true, n, price);
}
bool HasEffect(int n) {
    return n >= 0 && n < Catalogue::kPremiumEffectCount && Prefs::HasKey(EffectKey(n));
}
void UnlockEffect(int n) {
    if (Unlock(false, n)) Prefs::Flush();
}
bool BuyEffect(int n, int price) {
    return Buy(false, n, price);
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
