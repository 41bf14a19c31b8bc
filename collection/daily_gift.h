// The daily gift: once per calendar day (the player's local date, see
// platform/calendar.h) the home screen offers a gift that opens the reward
// popup. The day of the claim is stored ("giftDay") with the gift's coins in
// one write; a clock set back by a day finds that day still ahead and offers
// nothing, a clock set forward offers one gift however many days it skipped.
// A stored day more than a day ahead is unusable: one gift is offered (the
// claim logs it) and the claim's day replaces it.
//
//   auto* gift = BuildDailyGift(homePanel, rewardPopup);   // on the home screen
#pragma once

#include "platform/scene.h"

class RewardPopup;

class DailyGift : public Component {
public:
    Ref<SceneObject> m_giftButton;  // shown while today's gift waits
    Ref<RewardPopup> m_reward;      // the popup the gift opens

    // Whether a gift waits on calendar day `today` (Calendar::DayNumber).
    static bool Due(int today);
    static int Today();

    // The gift button: opens the reward popup, whose claim records the day.
    void OpenGift();
    // Shows or hides the gift button for today.
    void Refresh();

protected:
    void OnShow() override;
    void OnUpdate() override;

private:
    Sequence PopIn();
    float nextCheck_ = 0;
};

// The gift button on `home` (the home screen's panel) and its component,
// which follows the home screen's showing.
DailyGift* BuildDailyGift(SceneObject* home, RewardPopup* reward);
