#include "collection/daily_gift.h"

#include <optional>
#include <string>

#include "collection/reward_popup.h"
#include "data/global.h"
#include "platform/calendar.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/ui_splash.h"

namespace {
// The home screen is looked at again now and then, so a gift also turns up
// at midnight for a player who never leaves it.
constexpr float kCheckEvery = 30;

// A stored day further ahead than a clock set back by a day could leave.
bool Unusable(int stored, int today) {
    return (long long)stored - today > 1;
}
}  // namespace

bool DailyGift::Due(int today) {
    std::optional<int> last = Saved::GiftDay();
    return !last || today > *last || Unusable(*last, today);
}

int DailyGift::Today() {
    return Calendar::DayNumber(Calendar::Today());
}

void DailyGift::OnShow() {
    nextCheck_ = Time::Now() + kCheckEvery;
    if (SceneObject* b = m_giftButton.get()) b->SetActive(false);
    // After the home screen's own buttons have popped in.
    if (Due(Today())) StartSequence(PopIn());
}

void DailyGift::OnUpdate() {
    if (Time::Now() < nextCheck_) return;
    nextCheck_ = Time::Now() + kCheckEvery;
    SceneObject* b = m_giftButton.get();
    if (b && b->activeSelf() != Due(Today())) Refresh();
}

Sequence DailyGift::PopIn() {
    co_await WaitSeconds{1.0f};
    Refresh();
    if (SceneObject* b = m_giftButton.get(); b && b->activeSelf()) {
        // Reduced motion: no overshoot, and from nearly its size.
        const bool calm = System::PrefersReducedMotion();
        const float s = calm ? RevealStartScale() : 0.3f;
        b->transform().localScale = {s, s, 1};
        object()->scene().ScaleTo(b, {1, 1, 1}, 0.5f,
                                  calm ? Scene::Ease::OutSine : Scene::Ease::OutBack);
    }
}

void DailyGift::Refresh() {
    if (SceneObject* b = m_giftButton.get()) b->SetActive(Due(Today()));
}

void DailyGift::OpenGift() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
    RewardPopup* reward = m_reward.get();
    SceneObject* popup = reward ? reward->object() : nullptr;
    if (!popup) {
        LogLine("collection", "no reward popup for the daily gift to open");
        return;
    }
    if (!Due(Today()) || reward->claiming()) {
        Refresh();
        return;
    }
    reward->Offer(RewardPopup::kFlyingCoins * RewardPopup::kCoinValue,
                  std::string(RewardPopup::kGiftTitle), false);
    Ref<DailyGift> self(this);
    reward->onClaim = [self] {
        // The claim's day, not the opening's: a popup left open over
        // midnight gives the new day's gift. Stored with the gift's coins.
        const int today = Today();
        if (std::optional<int> last = Saved::GiftDay(); last && Unusable(*last, today))
            LogLine("collection", "the stored gift day " + std::to_string(*last) +
                                      " lies more than a day after today, " +
                                      std::to_string(today) + "; gave today's gift and stored " +
                                      "today instead");
        Saved::SetGiftDay(today);
        if (DailyGift* g = self.get()) g->Refresh();
    };
    ui::SetAlpha(popup, 0);
    if (DDOL* root = DDOL::instance) {
        root->StartSequence(root->FadeCanvasGroup(popup, 0, 1, true, 0.5f));
    } else {
        popup->SetActive(true);
        ui::SetAlpha(popup, 1);
    }
}

DailyGift* BuildDailyGift(SceneObject* home, RewardPopup* reward) {
    auto* gift = home->AddComponent<DailyGift>();
    gift->m_reward = reward;
    Ref<DailyGift> self(gift);
    // Right of the open space between the level card and the big buttons,
    // clear of the card on the narrowest screens.
    SceneObject* holder = ui::MakeNode(home, "DailyGift", ui::At({1, 0}, {-24, 600}, {170, 200}));
    // Centred 60 units below the top, so it pulses about its middle.
    const ui::Place around{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -60}, {120, 120}};
    ui::Button* button = ui::MakeIconButton(
        holder, "GiftBtn", around, "Sprites/ui/coin",
        [self] {
            if (DailyGift* g = self.get()) g->OpenGift();
        },
        ui::kPink);
    button->object()->AddComponent<Pulse>();
    SceneObject* pill = ui::MakePanel(holder, "GiftLabel", ui::At({0.5f, 0}, {0, 0}, {170, 52}),
                                      "Sprites/ui/button", Color(1, 1, 1, 0.95f));
    ui::Text* label = ui::MakeText(pill, "Text", ui::Stretch(18, 4, 18, 4), "Daily gift", 28);
    label->wrap = false;
    label->shrinkToFit = true;
    holder->SetActive(false);
    gift->m_giftButton = holder;
    return gift;
}
