// The game's own cross-promotion: the table of promoted apps, the entries
// it gives the hosts' panels, and the one way an address leaves the game.
//
//   auto promos = std::make_shared<CrossPromotion>(settings.promotedApps);
//   DDOL::instance->promotions = promos;    // hosts fill and show panels through it
//   promos->Open("Cloud Dough Pals");       // that app's table address, nothing else
//
// Only an address from the table is ever handed on, and only to `opener`
// (System::OpenUrl, which never goes through a shell); a name that is not in
// the table, exactly, opens nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_settings.h"
#include "shell/promotions.h"

class CrossPromotion : public Promotions {
public:
    explicit CrossPromotion(std::vector<PromotedApp> apps);

    std::function<bool(std::string_view address)> opener;  // System::OpenUrl unless replaced

    void Fill(SceneObject* panel) override;
    bool Open(std::string_view appName) override;

    const std::vector<PromotedApp>& apps() const { return apps_; }
    const PromotedApp* Find(std::string_view appName) const;
    const std::vector<std::string>& opened() const { return opened_; }  // handed to the opener

    // The names the entries' parts get, for scripts.
    static constexpr const char* kEntryName = "PromoEntry";
    static constexpr const char* kOpenButton = "PromoOpenBtn";
    static constexpr const char* kCloseButton = "PromoCloseBtn";

private:
    std::vector<PromotedApp> apps_;
    std::vector<std::string> opened_;
};

// The app's icon: its picture on a rounded tile of its colour.
void MakePromotedAppIcon(SceneObject* parent, const PromotedApp& app, Vec2 pos, float size);
