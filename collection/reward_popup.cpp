#include "collection/reward_popup.h"

#include <algorithm>
#include <climits>
#include <string>

#include "collection/widgets.h"
#include "data/global.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "shell/audio_manager.h"
#include "shell/ui_main.h"
#include "shell/ui_splash.h"
#include "shell/widgets_common.h"

void RewardPopup::Offer(int amount, std::string heading, bool alreadyStored) {
    amount_ = std::max(0, amount);
    stored_ = alreadyStored;
    if (ui::Text* t = title.get()) t->text = std::move(heading);
    if (ui::Text* t = coins.get()) t->text = "+" + std::to_string(amount_) + " coins";
}

void RewardPopup::OnShow() {
    // A reward stored before the popup opened is counted in as it flies.
    c = stored_ ? std::max(0, Saved::Coins() - amount_) : Saved::Coins();
    if (ui::Text* t = CoinText.get()) t->text = std::to_string(c);
    if (SceneObject* b = ClaimBtn.get())
        if (auto* button = b->GetComponent<ui::Button>()) button->interactable = true;
}

void RewardPopup::OnHide() {
    // Hidden before the claim ended (its sequence stops): no coin stays
    // behind, and the labels catch up with what was granted.
    RemoveCoins();
    if (claiming_ || stored_) ShowBalance(Saved::Coins());
    claiming_ = false;
}

void RewardPopup::OnRemove() {
    if (claiming_) counter::arriving = 0;
}

void RewardPopup::ClaimReward() {
    if (claiming_) return;
    genCoins.clear();
    c = stored_ ? std::max(0, Saved::Coins() - amount_) : Saved::Coins();
    if (onClaim) {
        auto reason = std::move(onClaim);
        onClaim = nullptr;
        reason();
    }
    // Granted whole before a coin flies, the reason's record in the same
    // write: a quit during the flight loses nothing.
    if (!stored_) {
        Saved::AddCoins(amount_);
        Prefs::Flush();
    }
    ShowBalance(c);
    claiming_ = true;
    StartSequence(Claim());
    if (SceneObject* b = ClaimBtn.get())
        if (auto* button = b->GetComponent<ui::Button>()) button->interactable = false;
}

void RewardPopup::ShowBalance(int balance) {
    c = balance;
    counter::arriving = int(std::clamp<long long>((long long)Saved::Coins() - balance, 0, INT_MAX));
    std::string text = std::to_string(c);
    if (ui::Text* t = CoinText.get()) t->text = text;
    if (UIMain* main = m_main.get())
        if (auto* home = dynamic_cast<UISplash*>(main->screen(UI_STATE::SPLASH)))
            if (home->object()->activeInHierarchy())
                if (ui::Text* t = home->coinText.get()) t->text = text;
}

void RewardPopup::RemoveCoins() {
    for (const Ref<SceneObject>& r : genCoins)
        if (SceneObject* o = r.get()) o->scene().Remove(o);
    genCoins.clear();
}

Sequence RewardPopup::Claim() {
    Scene& scene = object()->scene();
    co_await WaitSeconds{0.1f};
    for (int i = 0; i < kFlyingCoins; ++i) {
        SceneObject* parent = ParentObj.get();
        SceneObject* copy = parent && coinTemplate ? scene.Spawn(coinTemplate, parent) : nullptr;
        coin = copy;
        if (copy) {
            genCoins.emplace_back(copy);
            if (SceneObject* target = targetpos.get())
                scene.MoveTo(copy, target->transform().position(), 0.2f, Scene::Ease::InSine);
            scene.ScaleTo(copy, {0.7f, 0.7f, 0.7f}, 0.2f, Scene::Ease::InSine);
        }
        if (AudioManager::instance) AudioManager::instance->playCoinSound();
        // The count catches up with the stored balance, and the last coin
        // shows it exactly (a sum stopped at the largest int, a balance moved
        // meanwhile).
        const int stored = Saved::Coins();
        const int each = amount_ / kFlyingCoins + (i < amount_ % kFlyingCoins ? 1 : 0);
        ShowBalance(i + 1 == kFlyingCoins ? stored
                                          : int(std::min<long long>((long long)c + each, stored)));
        co_await WaitSeconds{0.1f};
    }
    RemoveCoins();
    co_await WaitSeconds{0.2f};
    claiming_ = false;
    if (SceneObject* b = ClaimBtn.get())
        if (auto* button = b->GetComponent<ui::Button>()) button->interactable = true;
    object()->SetActive(false);
}

// ---- the popup ----

namespace {
constexpr Color kDim{0.2f, 0.1f, 0.3f, 0.45f};
constexpr float kCardW = 600, kCardH = 820;
constexpr float kSlimeSize = 130;

// Centred on a point `center` below the middle of the parent's top edge, so
// it spins and pulses about its middle.
ui::Place AroundBelowTop(Vec2 center, float size) {
    return {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, center, {size, size}};
}

SceneObject* FlyingCoin(Scene& scene, SceneObject* parent) {
    SceneObject* o = scene.CreateObject("FlyingCoin", parent);
    ui::Rt(o)->Apply(ui::At({0.5f, 0.5f}, {}, {110, 110}));
    ui::Image* img = ui::AddImage(o, "Sprites/ui/coin");
    img->preserveAspect = true;
    img->raycastTarget = false;
    return o;
}

// A little slime sliding along the card's top edge, in through the left and
// out through the right. Its slide runs 0..7 units of a track scaled so those
// 7 units cross the card with a slime's width to spare on each side. It walks
// on the card rather than in it, so it sits beside the card on the backdrop,
// its feet just over the edge.
void SlidingSlime(SceneObject* dim, Vec2 cardCenter) {
    const ui::Place onTop{{0.5f, 0.5f},
                          {0.5f, 0.5f},
                          {0.5f, 1},
                          {cardCenter.x, cardCenter.y + kCardH * 0.5f + kSlimeSize - 14},
                          {kCardW - 40, kSlimeSize}};
    SceneObject* strip = ui::MakeNode(dim, "SlimeStrip", onTop);
    strip->AddComponent<ui::RectMask>();
    const float span = kCardW - 40 + 2 * kSlimeSize;
    const float scale = span / TopSlime::kHorizontalSpan;
    SceneObject* track =
        ui::MakeNode(strip, "Track", ui::At({0, 0}, {-kSlimeSize * 0.5f, 0}, {0, 0}));
    track->transform().localScale = {scale, scale, 1};
    SceneObject* mover = ui::MakeNode(track, "TopSlime", ui::At({0, 0}, {}, {0, 0}));
    mover->transform().localScale = {1 / scale, 1 / scale, 1};
    auto* slide = mover->AddComponent<TopSlime>();
    slide->horizontal = true;
    slide->speed = 1.2f;  // a crossing every six seconds or so
    ui::Image* slime = ui::MakeImage(
        mover, "Slime", ui::At({0.5f, 0}, {}, {kSlimeSize, kSlimeSize}), "Sprites/ui/slime");
    slime->preserveAspect = true;
    slime->raycastTarget = false;
}

// A soft halo behind the spinning flare.
void HaloAndFlare(SceneObject* parent, Vec2 center, float size) {
    ui::Image* halo = ui::MakeImage(parent, "Halo", AroundBelowTop(center, size * 0.5f),
                                    "Sprites/ui/circle", Color(1.0f, 0.90f, 0.95f, 1));
    halo->raycastTarget = false;
    MakeSpinningFlare(parent, AroundBelowTop(center, size));
}
}  // namespace

SceneObject* BuildRewardPopup(SceneObject* canvas, UIMain* main) {
    SceneObject* dim =
        ui::MakePanel(canvas, "RewardPopup", ui::Stretch(), "Sprites/ui/square", kDim);
    auto* popup = dim->AddComponent<RewardPopup>();
    popup->m_main = main;
    popup->coinTemplate = FlyingCoin;
    Ref<RewardPopup> self(popup);

    const Vec2 cardCenter{0, -40};
    SceneObject* card = ui::MakePanel(
        dim, "Card", ui::At({0.5f, 0.5f}, cardCenter, {kCardW, kCardH}), "Sprites/ui/panel");
    SlidingSlime(dim, cardCenter);
    // The gift sits 350 units below the card's top.
    const Vec2 giftCenter{0, -350};
    HaloAndFlare(card, giftCenter, 600);
    popup->CoinText = MakeCoinCounter(card, "CoinPill", ui::At({0.5f, 1}, {0, -36}, {260, 96}));
    popup->targetpos = card->FindChild("CoinPill/CoinIcon");
    ui::Text* title = ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -150}, {540, 80}),
                                   std::string(RewardPopup::kGiftTitle), 52);
    title->wrap = false;
    title->shrinkToFit = true;
    popup->title = title;

    const ui::Place gift = AroundBelowTop(giftCenter, 210);
    ui::Image* big = ui::MakeImage(card, "GiftCoin", gift, "Sprites/ui/coin");
    big->preserveAspect = true;
    big->object()->AddComponent<Pulse>();
    popup->coins = ui::MakeText(
        card, "GiftAmount", ui::At({0.5f, 1}, {0, -532}, {500, 80}),
        "+" + std::to_string(RewardPopup::kFlyingCoins * RewardPopup::kCoinValue) + " coins", 56,
        ui::kInk);
    popup->ClaimBtn = ui::MakeButton(
                          card, "ClaimBtn", ui::At({0.5f, 0}, {0, 44}, {340, 130}), "Claim",
                          [self] {
                              if (RewardPopup* p = self.get()) p->ClaimReward();
                          },
                          ui::kPink)
                          ->object();
    // Last, so the flying coins pass over everything on the card.
    popup->ParentObj = ui::MakeNode(card, "CoinSpawn", gift);

    ui::SetAlpha(dim, 0);
    dim->SetActive(false);
    return dim;
}
