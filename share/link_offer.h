// The slime a link brought (a command-line argument on the desktop, the
// address's fragment in the browser), offered once the game is up: a card
// with its picture, "Add" and "No thanks". Add puts exactly that slime at the
// front of the list and saves it; nothing else changes, coins and unlocks
// least of all. A link that holds no usable slime says so on the card and in
// the log, and adds nothing.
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
    bool asked_ = false;
    float waited_ = 0;  // seconds
};

SceneObject* BuildLinkOffer(SceneObject* canvas, UIMain* main);
