/*
 * Builds small pieces of interface out of the ui::Make helpers, with the coin counter's contents
 * sized from the place its caller gives.
 */
#include "shell/widgets_common.h"

ui::Text* MakeCoinCounter(SceneObject* parent, std::string name, const ui::Place& place) {
    SceneObject* pill =
        ui::MakePanel(parent, std::move(name), place, "Sprites/ui/button", Color(1, 1, 1, 0.92f));
    ui::MakeImage(pill, "CoinIcon",
                  ui::At({0, 0.5f}, {8, 0}, {place.size.y - 12, place.size.y - 12}),
                  "Sprites/ui/coin");
    // The first inset is one pill height, which keeps the number clear of the icon. In a pill 100
    // units high the icon is 88 wide and ends at 8 + 88 = 96, and the label starts at 100.
    ui::Text* t = ui::MakeText(pill, "CoinText", ui::Stretch(place.size.y, 6, 18, 6), "0",
                               place.size.y * 0.5f, ui::kInk, ui::TextAlign::MiddleCenter);
    t->wrap = false;
    t->shrinkToFit = true;
    return t;
}

SceneObject* MakeTitledPanel(SceneObject* canvas, std::string name, std::string title) {
    SceneObject* panel = ui::MakePanel(canvas, name, ui::Stretch(), {});
    ui::MakePanel(panel, "TitleCard", ui::At({0.5f, 1}, {0, -40}, {560, 130}), "Sprites/ui/panel",
                  Color(1, 1, 1, 0.9f));
    ui::Text* t = ui::MakeText(panel->FindChild("TitleCard"), "Title", ui::Stretch(20, 10, 20, 10),
                               std::move(title), 58);
    t->wrap = false;
    t->shrinkToFit = true;
    return panel;
}

void AddTouchPad(SceneObject* control, Vec2 size) {
    ui::Image* pad =
        ui::MakeImage(control, "TouchPad", ui::At({0.5f, 0.5f}, {}, size), "", Color::Clear());
    // The image is fully transparent, so this flag is what makes it useful: it lets the pad take
    // touches.
    pad->raycastTarget = true;
}
