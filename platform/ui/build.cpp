/*
 * Assembles interface elements by creating a scene object, placing its rectangle and adding
 * components to it. Apart from the canvas, each element starts in MakeNode, which answers a null
 * parent with null, and the other builders hand that null on. Backing pictures go on the element's
 * own object, while labels, icons and fills become children. Nothing is kept here: the canvas code
 * finds the components on the objects each frame to draw them and route touches, and callbacks are
 * moved into the widgets.
 */
#include "platform/ui/build.h"

namespace ui {

SceneObject* MakeCanvas(Scene& scene, std::string name, Vec2 referenceResolution, float match,
                        SceneObject* parent) {
    SceneObject* o = scene.CreateObject(std::move(name), parent);
    Rt(o);
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->referenceResolution = referenceResolution;
    // 0 follows the width and 1 the height: on a 1080 x 1920 screen a 780 x 1080 reference scales
    // by 1080 / 780 = 1.38 or by 1920 / 1080 = 1.78.
    scaler->matchWidthOrHeight = match;
    o->AddComponent<Canvas>();
    return o;
}

SceneObject* MakeNode(SceneObject* parent, std::string name, const Place& place) {
    if (!parent) return nullptr;
    SceneObject* o = parent->scene().CreateObject(std::move(name), parent);
    Rt(o)->Apply(place);
    return o;
}

SceneObject* MakePanel(SceneObject* parent, std::string name, const Place& place,
                       std::string_view sprite, Color color) {
    SceneObject* o = MakeNode(parent, std::move(name), place);
    if (!o) return nullptr;
    // Added with or without a picture, so SetAlpha finds a group to fade. Without a picture the
    // panel itself is not hit and touches reach what lies behind it, though its children still
    // take theirs.
    o->AddComponent<CanvasGroup>();
    if (!sprite.empty()) AddImage(o, sprite, color)->type = Image::Type::Sliced;
    return o;
}

Image* MakeImage(SceneObject* parent, std::string name, const Place& place, std::string_view sprite,
                 Color color) {
    SceneObject* o = MakeNode(parent, std::move(name), place);
    return o ? AddImage(o, sprite, color) : nullptr;
}

Text* MakeText(SceneObject* parent, std::string name, const Place& place, std::string text,
               float size, Color color, TextAlign align) {
    SceneObject* o = MakeNode(parent, std::move(name), place);
    if (!o) return nullptr;
    auto* t = o->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    return t;
}

Button* MakeButton(SceneObject* parent, std::string name, const Place& place, std::string label,
                   std::function<void()> onClick, Color color, std::string_view sprite) {
    SceneObject* o = MakeNode(parent, std::move(name), place);
    if (!o) return nullptr;
    // The picture is what makes the button's area touchable: HitNode returns objects with a
    // raycast graphic, and SelectableAt climbs from there to the Button.
    AddImage(o, sprite, color)->type = Image::Type::Sliced;
    auto* b = o->AddComponent<Button>();
    b->onClick = std::move(onClick);
    // The font size follows the height: a button 150 units high gets 150 * 0.42 = 63.
    if (!label.empty()) {
        // The label sits a little above the middle: the sprite's lip is at the bottom.
        Text* t = MakeText(o, "Text", Stretch(24, 12, 24, 4), std::move(label),
                           Rt(o)->size().y * 0.42f, Color::White());
        t->shadowColor = {kInk.r, kInk.g, kInk.b, 0.35f};
        t->shrinkToFit = true;
        t->wrap = false;
    }
    return b;
}

Button* MakeIconButton(SceneObject* parent, std::string name, const Place& place,
                       std::string_view icon, std::function<void()> onClick, Color color) {
    SceneObject* o = MakeNode(parent, std::move(name), place);
    if (!o) return nullptr;
    AddImage(o, "Sprites/ui/circle", color);
    auto* b = o->AddComponent<Button>();
    b->onClick = std::move(onClick);
    Image* i = MakeImage(o, "Icon", Stretch(12, 12, 12, 12), icon);
    i->preserveAspect = true;
    // Touches on the icon fall through to the circle behind it.
    i->raycastTarget = false;
    return b;
}

Toggle* MakeToggle(SceneObject* parent, std::string name, const Place& place,
                   std::string_view onIcon, std::string_view offIcon, bool isOn,
                   std::function<void(bool)> onValueChanged, Color color) {
    SceneObject* o = MakeNode(parent, std::move(name), place);
    if (!o) return nullptr;
    AddImage(o, "Sprites/ui/circle", color);
    Image* icon = MakeImage(o, "Icon", Stretch(12, 12, 12, 12), onIcon);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    auto* t = o->AddComponent<Toggle>();
    // The icon swaps; the round backing takes the pressed and disabled tints.
    t->swapImage = icon;
    t->onSprite = Resources::LoadSprite(onIcon);
    t->offSprite = Resources::LoadSprite(offIcon);
    // Set before the callback is attached, so building the toggle cannot report its starting state
    // as a change.
    t->SetIsOn(isOn, false);
    t->onValueChanged = std::move(onValueChanged);
    return t;
}

SceneObject* MakeProgressBar(SceneObject* parent, std::string name, const Place& place,
                             Color fill) {
    SceneObject* o = MakeNode(parent, std::move(name), place);
    if (!o) return nullptr;
    AddImage(o, "Sprites/ui/progress_frame")->type = Image::Type::Sliced;
    Image* f = MakeImage(o, "Fill", Stretch(), "Sprites/ui/progress_fill", fill);
    f->type = Image::Type::Filled;
    f->fillMethod = Image::FillMethod::Horizontal;
    f->SetFillAmount(0);
    f->raycastTarget = false;
    // The done mark scales with the bar: a height of 40 gives a 64 x 64 mark, shifted by 12 at the
    // right end. It is created after Fill because children are drawn in order, later ones on top.
    float h = Rt(o)->size().y;
    Image* done =
        MakeImage(o, "Done", At({1, 0.5f}, {h * 0.3f, 0}, {h * 1.6f, h * 1.6f}), "Sprites/ui/done");
    done->preserveAspect = true;
    done->raycastTarget = false;
    done->object()->SetActive(false);
    return o;
}

ScrollRect* MakeScrollView(SceneObject* parent, std::string name, const Place& place) {
    SceneObject* o = MakeNode(parent, std::move(name), place);
    if (!o) return nullptr;
    // An invisible backing, so a swipe between cells still grabs the list.
    AddImage(o, {}, Color::Clear());
    // A ScrollRect also counts as a mask in the canvas code, so cells well out of view are neither
    // drawn nor touched.
    auto* s = o->AddComponent<ScrollRect>();
    // As high as the view, zero wide until cells are laid out; pivot top-left.
    SceneObject* content = MakeNode(o, "Content", {{0, 0}, {0, 1}, {0, 1}, {0, 0}, {0, 0}});
    // While its width is zero the content has no area; OutsideMask does not skip such a node, so
    // its cells are still checked one by one.
    s->content = Rt(content);
    return s;
}

}  // namespace ui
