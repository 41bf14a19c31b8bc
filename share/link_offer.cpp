#include "share/link_offer.h"

#include "data/global.h"
#include "data/share_link.h"
#include "grid/vector_grid.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/game_screen.h"
#include "shell/res_mgr.h"
#include "shell/slime_dress.h"
#include "shell/ui_main.h"
#include "shell/widgets_common.h"

namespace {
// The home screen's reveal first: the offer comes once the game is up.
constexpr float kWaitSeconds = 1.5f;

// A screen out of sight and out of the way of the touches, and of the
// decorations (which keep clear of the controls they could hide); coming
// back, it takes touches again and fades in.
void Hide(SceneObject* screen, bool hidden) {
    if (hidden) ui::SetAlpha(screen, 0);
    if (auto* group = screen->GetComponent<ui::CanvasGroup>()) group->blocksRaycasts = !hidden;
}
}  // namespace

void LinkOffer::OnUpdate() {
    if (asked_ || (waited_ += Time::Delta()) < kWaitSeconds) return;
    asked_ = true;
    std::optional<std::string> link = ShareLink::TakeOffered();
    if (!link) return;
    ShareLink::Opened o = ShareLink::Open(*link);
    ui::Text* message = m_message ? m_message->GetComponent<ui::Text>() : nullptr;
    UIMain* main = m_main.get();
    if (o.slime) {
        m_slime = o.slime;
        if (ui::Image* pic = m_picture ? m_picture->GetComponent<ui::Image>() : nullptr)
            pic->SetSprite("Sprites/" + o.slime->m_strThumb);
        if (message) message->text = "A friend shared \"" + Catalogue::NameOf(*o.slime) + "\".";
        // At home nothing else is on the slime: it can wear the friend's.
        onShow_ = main && main->m_state == UI_STATE::SPLASH;
        if (onShow_) {
            // The home's own buttons make way first: decorations keep clear
            // of the controls on show as they are placed.
            if (GameScreen* home = main->screen(UI_STATE::SPLASH)) Hide(home->object(), true);
            DressSlime(*main, *o.slime, "the shared slime");
            Global::m_nPlaying = -1;  // shown, not in the list yet
        }
    } else {
        LogLine("share", "the link was not opened: " + o.why);
        if (message) message->text = "This link holds no slime we can open.";
    }
    SetActive(m_addBtn, bool(o.slime));
    SetActive(m_picture, o.slime && !onShow_);
    // Over the slime on show the card keeps to the bottom, the dim lighter.
    if (SceneObject* card = m_card.get(); card && onShow_)
        ui::Rt(card)->Apply(ui::At({0.5f, 0}, {0, 170}, {620, 420}));
    if (SceneObject* dim = m_dim.get()) {
        if (onShow_)
            if (auto* wash = dim->GetComponent<ui::Image>()) wash->color.a = 0.12f;
        ui::OpenPopup(dim);
    }
}

void LinkOffer::onClickAdd() {
    PlayClick();
    if (m_slime) {
        Global::AddSlimeFirst(*m_slime);
        if (onShow_) Global::m_nPlaying = 0;  // the slime on show is that one
        m_slime.reset();
    }
    Close();
}

void LinkOffer::Close() {
    ui::ClosePopup(m_dim.get());
    UIMain* main = m_main.get();
    if (GameScreen* home = onShow_ && main ? main->screen(UI_STATE::SPLASH) : nullptr) {
        Hide(home->object(), false);
        if (DDOL::instance)
            DDOL::instance->StartSequence(
                DDOL::instance->FadeCanvasGroup(home->object(), 0, 1, true, 0.3f));
    }
}

void LinkOffer::onClickNo() {
    PlayClick();
    m_slime.reset();
    if (UIMain* main = m_main.get(); main && onShow_) {
        // The home's own slime again.
        if (VectorGrid* grid = main->m_VectorGrid.get()) {
            grid->DestroyEffect();
            grid->ChangeMaterial("slime");
        }
        main->setAudio(ResMgr::GetAudio("slime"));
        main->m_bPaint = true;
        main->initGrid();
    }
    Close();
}

SceneObject* BuildLinkOffer(SceneObject* canvas, UIMain* main) {
    SceneObject* dim = ui::MakePanel(canvas, "LinkOffer", ui::Stretch(), "Sprites/ui/square",
                                     Color(0.2f, 0.1f, 0.3f, 0.45f));
    dim->AddComponent<ui::Popup>();
    // The watch stays active while the card is hidden, so it can open it.
    auto* offer =
        ui::MakeNode(canvas, "LinkWatch", ui::At({0, 0}, {}, {0, 0}))->AddComponent<LinkOffer>();
    offer->m_main = main;
    offer->m_dim = dim;
    Ref<LinkOffer> self(offer);
    SceneObject* card =
        ui::MakePanel(dim, "Card", ui::At({0.5f, 0.5f}, {}, {620, 700}), "Sprites/ui/panel");
    offer->m_card = card;
    ui::Text* title =
        ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -40}, {540, 70}), "A slime for you", 48);
    title->wrap = false;
    title->shrinkToFit = true;
    ui::Image* pic =
        ui::MakeImage(card, "Picture", ui::At({0.5f, 1}, {0, -175}, {270, 270}), "Sprites/food0");
    pic->preserveAspect = true;
    pic->raycastTarget = false;
    offer->m_picture = pic->object();
    ui::Text* message =
        ui::MakeText(card, "Message", ui::At({0.5f, 0}, {0, 185}, {540, 64}), "", 34);
    message->shrinkToFit = true;
    offer->m_message = message->object();
    offer->m_addBtn = ui::MakeButton(
                          card, "AddBtn", ui::At({0.5f, 0}, {-140, 40}, {250, 120}), "Add",
                          [self] {
                              if (LinkOffer* o = self.get()) o->onClickAdd();
                          },
                          ui::kPink)
                          ->object();
    ui::MakeButton(
        card, "NoBtn", ui::At({0.5f, 0}, {140, 40}, {250, 120}), "No thanks",
        [self] {
            if (LinkOffer* o = self.get()) o->onClickNo();
        },
        ui::kSky);
    dim->SetActive(false);
    return dim;
}
