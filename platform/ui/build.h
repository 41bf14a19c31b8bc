// Builders: every screen is made in code, so these make the usual pieces in
// one call each. Sizes and positions are canvas units (see rect.h).
//
//   SceneObject* canvas = ui::MakeCanvas(scene, "Canvas");                // 780 x 1080 reference
//   SceneObject* home = ui::MakePanel(canvas, "Home", ui::Stretch(), {});  // no picture: an invisible panel
//   ui::Text* level = ui::MakeText(home, "LevelNo", ui::At({0.5f, 1}, {0, -160}, {600, 90}), "Level 1", 64);
//   ui::Button* play = ui::MakeButton(home, "PlayBtn", ui::At({0.5f, 0}, {0, 260}, {420, 150}), "Play",
//                                     [] { ... }, ui::kPink);
//   ui::ScrollRect* list = ui::MakeScrollView(home, "List", ui::At({0.5f, 0.5f}, {}, {740, 300}));
//   ... cells under list->content->object(), then ui::LayoutRow(list->content->object(), 370);
//
// A sprite that does not load leaves a plain rectangle in the element's
// colour. Panels carry a CanvasGroup (the fade group) and block touches when
// they have a picture or a colour.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/widgets.h"

namespace ui {

// The game's friendly palette for buttons and labels.
inline constexpr Color kPink{1.0f, 0.52f, 0.72f, 1};
inline constexpr Color kMint{0.36f, 0.84f, 0.68f, 1};
inline constexpr Color kSky{0.42f, 0.68f, 1.0f, 1};
inline constexpr Color kSun{1.0f, 0.78f, 0.30f, 1};
inline constexpr Color kInk{0.29f, 0.20f, 0.42f, 1};  // text on light panels

// A canvas object (a root of the scene, or under `parent`) with a scaler.
SceneObject* MakeCanvas(Scene& scene, std::string name, Vec2 referenceResolution = {780, 1080},
                        float matchWidthOrHeight = 0, SceneObject* parent = nullptr);
// A bare rectangle: a holder for other elements.
SceneObject* MakeNode(SceneObject* parent, std::string name, const Place& place);
// A rectangle with a CanvasGroup and, when `sprite` is not empty, a sliced picture.
SceneObject* MakePanel(SceneObject* parent, std::string name, const Place& place,
                       std::string_view sprite = "Sprites/ui/panel", Color color = Color::White());
Image* MakeImage(SceneObject* parent, std::string name, const Place& place, std::string_view sprite,
                 Color color = Color::White());
Text* MakeText(SceneObject* parent, std::string name, const Place& place, std::string text,
               float size = 44, Color color = kInk, TextAlign align = TextAlign::MiddleCenter);
// A sliced, tinted button with a white label in a child named "Text".
Button* MakeButton(SceneObject* parent, std::string name, const Place& place, std::string label,
                   std::function<void()> onClick, Color color = kPink,
                   std::string_view sprite = "Sprites/ui/button");
// A round coloured button with an icon picture in a child named "Icon".
Button* MakeIconButton(SceneObject* parent, std::string name, const Place& place,
                       std::string_view icon, std::function<void()> onClick, Color color = kSky);
// A toggle that swaps its icon: `onIcon` when on, `offIcon` when off.
Toggle* MakeToggle(SceneObject* parent, std::string name, const Place& place,
                   std::string_view onIcon, std::string_view offIcon, bool isOn,
                   std::function<void(bool)> onValueChanged, Color color = kSky);
// A progress bar: child 0 is the fill image (horizontal, starts empty),
// child 1 the done mark (hidden).
SceneObject* MakeProgressBar(SceneObject* parent, std::string name, const Place& place,
                             Color fill = kMint);
// A horizontal scroll view; its content ("Content", top-left anchored, as
// high as the view) is where the cells go.
ScrollRect* MakeScrollView(SceneObject* parent, std::string name, const Place& place);

}  // namespace ui
