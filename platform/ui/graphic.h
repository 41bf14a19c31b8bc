// What UI elements draw: pictures (Image) and labels (Text).
//
//   auto* img = ui::AddImage(obj, "Sprites/ui/bar_fill");
//   img->type = ui::Image::Type::Filled;
//   img->SetFillAmount(0.4f);                 // clamped to 0..1
//
//   auto* label = obj->AddComponent<ui::Text>();
//   label->text = "Level 3";                 // UTF-8; laid out again only when it changes
//   label->fontSize = 56;                    // units (em size)
//
// A graphic with no sprite (or a sprite that did not load) draws a plain
// rectangle in its colour, so a screen stays usable while art is missing.
//
// Pictures are made when they are first needed: AddImage (and every builder)
// only names the sprite, which loads when the image is first drawn, or
// earlier, a few at a time in frames after the first (PrepareSomeGraphics,
// run by the canvas), so that building every screen at start costs only the
// pictures of the one on show, and opening another later costs none. Labels
// are laid out the same way, also those a scroll view keeps out of view and
// so never draws: their first showing costs nothing either.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"

namespace ui {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // counts for touches and the over-UI test
    virtual void Draw(const DrawContext& ctx) = 0;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpritePtr sprite;
    Type type = Type::Simple;  // Sliced uses the sprite's nine-slice border
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from
    // the bottom, 1 from the top. Radial fills start at the top.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;  // Simple and Filled: fit the sprite's shape, centred
    float borderScale = 1;        // units per border pixel of a sliced sprite

    float fillAmount() const { return fill_; }
    void SetFillAmount(float f) { fill_ = Clamp01(f); }
    // By resource path ("Sprites/ui/button"); a missing sprite leaves none.
    void SetSprite(std::string_view path);
    // The same when first needed (see above). Assigning `sprite` meanwhile
    // wins over the named one.
    void SetSpriteLater(std::string_view path);
    // Loads a sprite named by SetSpriteLater; false when none was waiting.
    bool LoadPendingSprite();
    bool spritePending() const { return !pending_.empty(); }
    // The sprite's name; while it waits to load, the path it will load from.
    std::string spriteName() const;

    void Draw(const DrawContext& ctx) override;

private:
    float fill_ = 1;
    std::string pending_;
};

// Loads sprites still waiting (SetSpriteLater) and lays out labels not laid
// out yet, oldest first, until about `budgetMs` of wall time has gone (at
// least one); how many did work.
int PrepareSomeGraphics(double budgetMs);
int PendingSpriteCount();

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let touches through to what lies under them

    std::string text;                     // UTF-8
    std::string font = "Quicksand-Bold";  // a face in the asset folder's Fonts/
    float fontSize = 40;                  // units, the em size
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;          // break lines at spaces to fit the width
    bool shrinkToFit = false;  // scale down to fit the rectangle
    float lineSpacing = 1;
    Color shadowColor = Color::Clear();  // a soft drop shadow when alpha > 0
    Vec2 shadowOffset{3, -3};            // units

    void Draw(const DrawContext& ctx) override;
    // Lays out for its place on its canvas unless the layout stands; false
    // when there was nothing to do.
    bool Prepare();
    // Lines of the last layout (for tests and tools).
    int lineCount() const { return lines_; }
    float textWidth() const { return maxWidth_; }  // widest line, units
    float laidSize() const { return shownSize_; }  // the em size drawn, after shrinkToFit
    // Where the glyphs' ink lies, units from the rectangle's lower-left
    // corner: it can reach past the rectangle when the text does not fit.
    Rect inkBounds() const { return ink_; }

protected:
    void OnCreate() override;

private:
    struct Quad {
        Vec2 p0, p1;  // units, relative to the rectangle's lower-left corner
        Vec2 uv0, uv1;
    };
    bool LaidOutFor(float width, float height, float pixelScale) const;
    void Layout(float width, float height, float pixelScale);

    std::vector<Quad> quads_;
    std::vector<uint32_t> codepoints_;
    std::vector<float> advances_;
    std::vector<uint32_t> breaks_;
    // What the cached layout was made for.
    std::string laidText_, laidFont_;
    float laidSize_ = -1, laidW_ = -1, laidH_ = -1, laidScale_ = -1, laidSpacing_ = -1;
    TextAlign laidAlign_ = TextAlign::MiddleCenter;
    bool laidWrap_ = false, laidShrink_ = false;
    uint32_t laidAtlas_ = 0;
    int lines_ = 0;
    float maxWidth_ = 0;
    float shownSize_ = 0;
    Rect ink_;
};

// Adds an Image with a sprite by path (a RectTransform too, when missing).
Image* AddImage(SceneObject* o, std::string_view spritePath = {}, Color c = Color::White());

}  // namespace ui
