// The reward popup: a claim stores and flushes the 20 coins at once (or a
// reward stored already, a won level's, see Offer), then sends ten coins
// flying into the balance, a tenth of the reward each, the counters catching
// up with the stored balance, 1.3 s in all; then the popup closes.
//
//   SceneObject* popup = BuildRewardPopup(canvas, main);   // hidden, transparent
//   DDOL::instance->RewardScreen = popup;
//   popup->GetComponent<RewardPopup>()->onClaim = [] { ... };   // why it was opened
//
// It reads the stored balance every time it is shown, so coins spent or won
// elsewhere since its last showing are counted from.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/graphic.h"

class UIMain;

class RewardPopup : public Component {
public:
    static constexpr int kFlyingCoins = 10;
    static constexpr int kCoinValue = 2;
    static constexpr std::string_view kGiftTitle = "Your daily gift!";

    Ref<ui::Text> coins;         // the popup's "+20 coins" label
    Ref<ui::Text> title;         // "Your daily gift!", "Level complete!"
    Template coinTemplate;       // a flying coin
    Ref<SceneObject> ParentObj;  // flying coins are spawned under it
    Ref<SceneObject> coin;       // the coin spawned last
    Ref<ui::Text> CoinText;      // the popup's balance
    Ref<SceneObject> targetpos;  // coins fly to its world position
    Ref<SceneObject> ClaimBtn;
    int c = 0;                               // the balance as the popup shows it
    std::vector<Ref<SceneObject>> genCoins;  // this claim's coins

    Ref<UIMain> m_main;  // finds the home screen, whose label follows the count
    // Called once when the next claim starts, then forgotten: the opener's
    // bookkeeping (the daily gift records its day), written unflushed: the
    // claim's coins are flushed with it in one write.
    std::function<void()> onClaim;

    void ClaimReward();
    bool claiming() const { return claiming_; }
    // What the next showing gives: the daily gift's 20 coins, given at the
    // claim (the default), or a reward already stored (a won level's), which
    // the claim only sends flying.
    void Offer(int amount, std::string heading, bool alreadyStored);
    int amount() const { return amount_; }

protected:
    void OnShow() override;
    void OnHide() override;
    void OnRemove() override;

private:
    Sequence Claim();
    void ShowBalance(int balance);  // the popup's and the shown home screen's labels
    void RemoveCoins();
    bool claiming_ = false;
    int amount_ = kFlyingCoins * kCoinValue;
    bool stored_ = false;
};

// The popup over `canvas`, hidden and transparent; `main` reaches the home screen.
SceneObject* BuildRewardPopup(SceneObject* canvas, UIMain* main);
