// The banner at the bottom of the screen and everything of the ads in the
// game's scene.
//
//   std::shared_ptr<CrossPromotion> promos = BuildAds(scene, canvas, rig, ReadAdsSettings(path));
//   ddol->promotions = promos;
//
// No network serves a banner here: while the platform's stand-in has one
// shown, HouseBanner draws the game's own, one of the promoted apps, on a
// canvas of its own in a band at the bottom. While a banner is shown or on
// its way, the main canvas ends above the band (so every screen's layout
// sits over it) and the camera frames the slime above it.
#pragma once

#include <memory>
#include <vector>

#include "ads/ads_settings.h"
#include "ads/cross_promotion.h"
#include "platform/json.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

class CameraRig;

class HouseBanner : public Component {
public:
    static constexpr float kBandHeight = 120;  // canvas units

    Ref<ui::Canvas> mainCanvas;               // gets the band as its bottom inset
    Ref<CameraRig> rig;                       // keeps the slime above the band
    Ref<SceneObject> band;                    // the band's background, on the banner's canvas
    std::vector<Ref<SceneObject>> creatives;  // one card per promoted app, by index
    std::vector<std::string> names;           // their apps' names
    int shownCreative() const { return shown_; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnRemove() override;

private:
    void Tapped();
    int shown_ = -1;  // the card on screen, -1 for none
    int loads_ = 0;   // banners shown so far; the next takes the next app
};

std::shared_ptr<CrossPromotion> BuildAds(Scene& scene, SceneObject* canvas, CameraRig* rig,
                                         const AdsSettings& settings);

// The script player's "ads" section: the networks' stand-in, the banner,
// the insets it keeps, where the slime is drawn and the promoted apps.
void DumpAds(Json& ads);
