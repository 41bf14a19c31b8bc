// The slime a link brought (a command-line argument on the desktop, the
// address's fragment in the browser), offered once the game is up. On the
// home screen the slime itself is put on show above a card with its name,
// "Add" and "No thanks" (elsewhere the card shows its picture). Add puts
// exactly that slime at the front of the list, saves it and keeps it on
// show; No thanks brings the home's slime back. Nothing else changes, coins
// and unlocks least of all. A link that holds no usable slime says so on the
// card and in the log, and adds nothing.
//
//   ShareLink::Offer(link);            // before the scene is built (data/share_link.h)
//   BuildLinkOffer(canvas, main);      // in the scene; it looks for the offer
#pragma once

#include <optional>

#include "data/slime_info.h"
#include "platform/scene.h"

class UIMain;

class LinkOffer : public Component {
public:
    Ref<UIMain> m_main;
    Ref<SceneObject> m_dim, m_card, m_addBtn, m_message, m_picture;
    std::optional<SlimeInfo> m_slime;  // what Add would add

    void onClickAdd();
    void onClickNo();

protected:
    void OnUpdate() override;

private:
    void Close();  // the card goes; the home's buttons come back
    bool asked_ = false;
    bool onShow_ = false;  // the slime itself is on show, not its picture
    float waited_ = 0;     // seconds
};

SceneObject* BuildLinkOffer(SceneObject* canvas, UIMain* main);
