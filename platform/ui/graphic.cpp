/*
 * Turns images and text labels into textured quads on the frame's draw list, and lets the slow
 * part, loading sprites and laying out glyphs, happen ahead of drawing. Images with a sprite still
 * to load and newly created texts put their handles in one shared queue, which PrepareSomeGraphics
 * works through within a time budget. Draw does for itself whatever the queue has not reached, so
 * the queue affects when the work happens, not what is shown. A text keeps its quads between
 * frames and lays out again only when an input of the layout or the atlas generation has changed.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/ui/font.h"

namespace ui {

// ---- Image ----

namespace {
// Handles, not Refs: an entry may outlive its scene, and a handle of an old
// scene may name something else in the next one.
std::vector<Handle>& Pending() {
    static std::vector<Handle> v;
    return v;
}
Image* PendingImage(Handle h) {
    // A text's entry gives nullptr here, and so does a null from Resolve, since dynamic_cast
    // passes null through.
    return dynamic_cast<Image*>(scene_detail::Resolve(h));
}
float CanvasScale(SceneObject* o) {
    // 0 stands for an object with no RectTransform or no canvas above it; Text::Prepare then
    // leaves the layout to Draw.
    RectTransform* rt = o->GetComponent<RectTransform>();
    Canvas* c = rt ? rt->canvas() : nullptr;
    return c ? c->ScaleFactor() : 0;
}
}  // namespace

void Image::SetSprite(std::string_view path) {
    // Cancels an earlier SetSpriteLater, whose path would otherwise load later if this one is
    // empty. The queue entry stays and is skipped when its turn comes.
    pending_.clear();
    sprite = path.empty() ? nullptr : Resources::LoadSprite(path);
}

void Image::SetSpriteLater(std::string_view path) {
    if (path.empty()) return SetSprite(path);
    sprite = nullptr;
    // Queued only when no path was waiting: changing the path again before it loads reuses the
    // entry, which reads the latest path. An image whose handle has index 0 is not queued and
    // loads in Draw.
    if (pending_.empty() && handle().index) Pending().push_back(handle());
    pending_ = std::string(path);
}

bool Image::LoadPendingSprite() {
    if (pending_.empty()) return false;
    std::string path;
    // Emptied before the load, so a path is tried once even if it yields no sprite, not again on
    // every frame.
    path.swap(pending_);
    // A sprite assigned directly since SetSpriteLater wins, and the waiting path is dropped.
    if (!sprite) sprite = Resources::LoadSprite(path);
    return true;
}

std::string Image::spriteName() const {
    if (!pending_.empty() && !sprite) return pending_;
    return sprite ? sprite->name : std::string();
}

int PrepareSomeGraphics(double budgetMs) {
    // The clock is read only after an entry that did real work, so even a budget of 0 completes
    // one, and the last one may overrun the budget. Entries with nothing to do are passed over and
    // dropped; a text without a canvas yet is among them and is laid out by Draw.
    auto& v = Pending();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int loaded = 0;
    size_t i = 0;
    for (; i < v.size(); ++i) {
        Entity* e = scene_detail::Resolve(v[i]);
        auto* img = dynamic_cast<Image*>(e);
        auto* text = img ? nullptr : dynamic_cast<Text*>(e);
        if (!(img && img->LoadPendingSprite()) && !(text && text->Prepare())) continue;
        ++loaded;
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) {
            // The break skips the loop's own increment; without this the finished entry would stay
            // in the queue.
            ++i;
            break;
        }
    }
    v.erase(v.begin(), v.begin() + long(i));
    return loaded;
}

int PendingSpriteCount() {
    int n = 0;
    for (Handle h : Pending())
        if (Image* img = PendingImage(h); img && img->spritePending()) ++n;
    return n;
}

Image* AddImage(SceneObject* o, std::string_view spritePath, Color c) {
    Rt(o);
    auto* img = o->AddComponent<Image>();
    img->SetSpriteLater(spritePath);
    img->color = c;
    return img;
}

namespace {
void UvQuad(const DrawContext& ctx, const TexturePtr& tex, Rect r, float u0, float v0, float u1,
            float v1, Color c) {
    // Empty pieces are normal here: the middle of a sliced image vanishes when the borders take up
    // the whole rectangle.
    if (r.w <= 0 || r.h <= 0) return;
    // v = 0 is the top row of the picture, so the bottom edge takes v1.
    const Vec2 p[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    ctx.Quad(tex, p, uv, c);
}

Rect FitAspect(Rect r, const TexturePtr& tex) {
    // Without a usable texture or rectangle there is no ratio to compute, and the divisions below
    // would be by zero.
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || r.w <= 0 || r.h <= 0) return r;
    float sa = float(tex->width()) / float(tex->height());
    // The rectangle is wider than the picture, so the height decides. A square picture in 200 x
    // 100 becomes 100 x 100, moved right by 50.
    if (r.w / r.h > sa) {
        float w = r.h * sa;
        return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    }
    float h = r.w / sa;
    return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}
}  // namespace

void Image::Draw(const DrawContext& ctx) {
    Color c = color * ctx.tint;
    c.a *= ctx.alpha;
    // Checked before the load, so an image faded out completely does not load its sprite just to
    // draw nothing.
    if (c.a <= 0) return;
    LoadPendingSprite();
    TexturePtr tex = sprite ? sprite->texture : nullptr;
    Rect r = ctx.rect;

    // Without a border or a texture with a size, a sliced image falls through to the single
    // stretched quad below. When it is sliced, preserveAspect has no effect.
    if (type == Type::Sliced && tex && sprite->border > 0 && tex->width() > 0 &&
        tex->height() > 0) {
        float b = float(sprite->border) * borderScale;
        // A rectangle smaller than its two borders shrinks them evenly.
        float bx = std::min(b, r.w * 0.5f), by = std::min(b, r.h * 0.5f);
        // The texture's share of the border stays whole even when bx or by was shrunk, so corners
        // are squeezed, not cropped. A border of 20 in a 100 pixel wide texture gives columns at u
        // = 0, 0.2, 0.8 and 1.
        float bu = float(sprite->border) / float(tex->width()),
              bv = float(sprite->border) / float(tex->height());
        const float xs[4] = {r.x, r.x + bx, r.xMax() - bx, r.xMax()};
        const float ys[4] = {r.y, r.y + by, r.yMax() - by, r.yMax()};
        const float us[4] = {0, bu, 1 - bu, 1};
        const float vs[4] = {1, 1 - bv, bv, 0};  // bottom row first
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                UvQuad(ctx, tex, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i],
                       vs[j + 1], us[i + 1], vs[j], c);
        return;
    }

    if (preserveAspect) r = FitAspect(r, tex);
    if (type != Type::Filled || fill_ >= 1) {
        UvQuad(ctx, tex, r, 0, 0, 1, 1, c);
        return;
    }
    if (fill_ <= 0) return;

    switch (fillMethod) {
        case FillMethod::Horizontal: {
            // The rectangle and the texture coordinates are cut at the same fraction, so filling
            // uncovers the picture instead of squashing it. Origin 0 grows from the left, any
            // other from the right.
            float w = r.w * fill_;
            if (fillOrigin == 0)
                UvQuad(ctx, tex, {r.x, r.y, w, r.h}, 0, 0, fill_, 1, c);
            else
                UvQuad(ctx, tex, {r.xMax() - w, r.y, w, r.h}, 1 - fill_, 0, 1, 1, c);
            break;
        }
        case FillMethod::Vertical: {
            // v runs downwards, so the bottom quarter (fill 0.25, origin 0) takes v from 0.75 to
            // 1. Any other origin grows from the top.
            float h = r.h * fill_;
            if (fillOrigin == 0)
                UvQuad(ctx, tex, {r.x, r.y, r.w, h}, 0, 1 - fill_, 1, 1, c);
            else
                UvQuad(ctx, tex, {r.x, r.yMax() - h, r.w, h}, 0, 0, 1, fill_, c);
            break;
        }
        case FillMethod::Radial360: {
            // A fan from the centre along the rectangle's edge, starting at
            // the top: one triangle per stretch between corners.
            constexpr float kTau = 6.28318530718f;
            float hw = r.w * 0.5f, hh = r.h * 0.5f;
            Vec2 center = r.center();
            float side = fillClockwise ? 1.0f : -1.0f;
            // The point where a ray from the centre leaves the rectangle, its angle measured from
            // straight up. The nearer side limits the ray; a direction almost parallel to a side
            // gets a huge distance, so the other side decides. Angle 0 gives the middle of the top
            // edge.
            auto edge = [&](float angle) {
                float dx = std::sin(angle) * side, dy = std::cos(angle);
                float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
                float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
                float t = std::min(tx, ty);
                return Vec2{center.x + dx * t, center.y + dy * t};
            };
            auto uvOf = [&](Vec2 p) { return Vec2{(p.x - r.x) / r.w, 1 - (p.y - r.y) / r.h}; };
            // The angle from straight up to the first corner: 45 degrees for a square, about 63.4
            // for 200 x 100, whose stops are then near 63.4, 116.6, 243.4 and 296.6 degrees.
            float corner = std::atan2(hw, hh);
            const float stops[4] = {corner, kTau / 2 - corner, kTau / 2 + corner, kTau - corner};
            float sweep = kTau * fill_;
            Vec2 prev = edge(0);
            auto tri = [&](Vec2 a, Vec2 b) {
                // Quad takes four corners, so the last is repeated and the second half has no
                // area.
                const Vec2 p[4] = {center, a, b, b};
                const Vec2 uv[4] = {uvOf(center), uvOf(a), uvOf(b), uvOf(b)};
                ctx.Quad(tex, p, uv, c);
            };
            // Each corner passed must end a triangle, or its long side would cut the corner off.
            // Half a square sweeps 180 degrees: the stops at 45 and 135 are used, 225 ends the
            // loop, and the last triangle reaches the bottom middle.
            for (float s : stops) {
                if (s >= sweep) break;
                Vec2 p = edge(s);
                tri(prev, p);
                prev = p;
            }
            tri(prev, edge(sweep));
            break;
        }
    }
}

// ---- Text ----

void Text::Layout(float width, float height, float pixelScale) {
    // Every input is recorded before any early return, so a label with nothing to show also counts
    // as laid out. The quads are relative to the rectangle's bottom-left corner, so moving a label
    // without resizing it needs no new layout.
    laidText_ = text;
    laidFont_ = font;
    laidSize_ = fontSize;
    laidW_ = width;
    laidH_ = height;
    laidScale_ = pixelScale;
    laidSpacing_ = lineSpacing;
    laidAlign_ = alignment;
    laidWrap_ = wrap;
    laidShrink_ = shrinkToFit;
    quads_.clear();
    lines_ = 0;
    maxWidth_ = 0;
    shownSize_ = 0;
    ink_ = {};

    Font* f = Font::Get(font);
    if (!f || text.empty() || fontSize <= 0) {
        laidAtlas_ = Font::AtlasGeneration();
        return;
    }
    DecodeUtf8(text, codepoints_);
    const size_t n = codepoints_.size();
    advances_.resize(n);

    float size = fontSize;
    // Line breaks as (begin, end) pairs of code point indices; advances_
    // gets each character's advance including the kerning before it.
    auto breakLines = [&](float sz, std::vector<uint32_t>& breaks) {
        breaks.clear();
        size_t start = 0, lastSpace = SIZE_MAX;
        float x = 0;
        for (size_t i = 0; i < n; ++i) {
            uint32_t cp = codepoints_[i];
            if (cp == '\n') {
                breaks.push_back(uint32_t(start));
                breaks.push_back(uint32_t(i));
                start = i + 1;
                x = 0;
                lastSpace = SIZE_MAX;
                continue;
            }
            float adv = (f->Advance(cp) + (i > start ? f->Kern(codepoints_[i - 1], cp) : 0)) * sz;
            // A space never starts a new line, and a line holds at least one character, so one
            // wider than the label still makes progress.
            if (wrap && width > 0 && i > start && cp != ' ' && x + adv > width) {
                // Breaks at the last space, which belongs to neither line, or inside the word if
                // the line has none. With characters 1 wide and a width of 4, "ab cd" overflows at
                // d: the pairs are (0, 2) and (3, 5), and x restarts with the width of c.
                size_t end = lastSpace != SIZE_MAX && lastSpace >= start ? lastSpace : i;
                breaks.push_back(uint32_t(start));
                breaks.push_back(uint32_t(end));
                start = end == i ? i : end + 1;
                x = 0;
                for (size_t k = start; k < i; ++k) x += advances_[k];
                lastSpace = SIZE_MAX;
                // The character may now begin a line, where no kerning applies.
                adv = (f->Advance(cp) + (i > start ? f->Kern(codepoints_[i - 1], cp) : 0)) * sz;
            }
            if (cp == ' ') lastSpace = i;
            advances_[i] = adv;
            x += adv;
        }
        // The last line is added even when empty, so a text ending in a line break counts one line
        // more.
        breaks.push_back(uint32_t(start));
        breaks.push_back(uint32_t(n));
    };
    auto lineWidth = [&](size_t b, size_t e) {
        while (e > b && codepoints_[e - 1] == ' ') --e;  // trailing spaces do not count
        float w = 0;
        for (size_t k = b; k < e; ++k) w += advances_[k];
        return w;
    };
    auto measure = [&](float sz, float& widest, float& total) {
        // Overwrites breaks_ and advances_, which the placing of glyphs reads below, so the last
        // call must be made with the final size.
        breakLines(sz, breaks_);
        widest = 0;
        for (size_t k = 0; k + 1 < breaks_.size(); k += 2)
            widest = std::max(widest, lineWidth(breaks_[k], breaks_[k + 1]));
        total = float(breaks_.size() / 2) * (f->ascent() - f->descent() + f->lineGap()) * sz *
                lineSpacing;
    };

    float widest = 0, total = 0;
    measure(size, widest, total);
    if (shrinkToFit && (widest > width || total > height) && widest > 0 && total > 0) {
        // The tighter direction decides: 200 wide in 100 and 40 high in 50 gives 0.5. The size
        // never drops below a twentieth of the one asked for.
        float k = std::min(width > 0 ? width / widest : 1.0f, height > 0 ? height / total : 1.0f);
        size *= std::max(0.05f, k);
        measure(size, widest, total);
        // Wrapped, a smaller size breaks into fewer lines: the largest size
        // that fits lies between this one and the one asked for.
        if (wrap && width > 0 && height > 0) {
            // Halves the range until it is within 0.25 units, ten times at most; from 20 to 40
            // that takes seven steps. lo moves only to sizes that fit.
            float lo = size, hi = fontSize;
            for (int i = 0; i < 10 && hi - lo > 0.25f; ++i) {
                const float mid = 0.5f * (lo + hi);
                measure(mid, widest, total);
                (widest <= width && total <= height ? lo : hi) = mid;
            }
            // The last size tried may have been too large, so the breaks and advances are made
            // again for lo.
            size = lo;
            measure(size, widest, total);
        }
    }

    // Glyph sizes in steps of 4 pixels above small text: fewer sizes share the
    // atlas, and the quads are scaled to the exact size anyway.
    int pixel = std::max(1, int(std::lround(size * pixelScale)));
    // Rounds up: 25 becomes 28, 28 stays, 29 becomes 32.
    if (pixel > 24) pixel = (pixel + 3) / 4 * 4;
    float unitsPerPixel = size / float(pixel);
    float lineH = (f->ascent() - f->descent() + f->lineGap()) * size * lineSpacing;
    // The alignment counts row by row from the top left: 5 is column 2, row 1, so right and
    // middle.
    int col = int(alignment) % 3, row = int(alignment) / 3;
    // Heights go up from the bottom edge. Text 40 high centred in 100 has its top at 70.
    float top = row == 0 ? height : row == 1 ? (height + total) * 0.5f : total;
    // Read before the first GetGlyph, which may start the atlas over; the comparison after the
    // loop relies on it.
    uint32_t gen = Font::AtlasGeneration();

    lines_ = int(breaks_.size() / 2);
    maxWidth_ = widest;
    shownSize_ = size;
    for (int line = 0; line < lines_; ++line) {
        size_t b = breaks_[size_t(line) * 2], e = breaks_[size_t(line) * 2 + 1];
        float lw = lineWidth(b, e);
        float x = col == 0 ? 0 : col == 1 ? (width - lw) * 0.5f : width - lw;
        float baseline = top - f->ascent() * size - float(line) * lineH;
        for (size_t k = b; k < e; ++k) {
            // advances_ holds each character's advance plus the kerning
            // before it; the pen moves by the kerning first.
            uint32_t cp = codepoints_[k];
            float kern = k > b ? f->Kern(codepoints_[k - 1], cp) * size : 0;
            x += kern;
            if (const Glyph* g = f->GetGlyph(cp, pixel); g && !g->empty)
                quads_.push_back({{x + g->x0 * unitsPerPixel, baseline + g->y0 * unitsPerPixel},
                                  {x + g->x1 * unitsPerPixel, baseline + g->y1 * unitsPerPixel},
                                  g->uv0,
                                  g->uv1});
            x += advances_[k] - kern;
        }
    }
    if (!quads_.empty()) {
        float x0 = quads_[0].p0.x, y0 = quads_[0].p0.y, x1 = x0, y1 = y0;
        for (const Quad& q : quads_)
            for (Vec2 p : {q.p0, q.p1}) {
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        ink_ = {x0, y0, x1 - x0, y1 - y0};
    }
    // A full atlas started over halfway: the early glyphs are gone, lay out again.
    if (Font::AtlasGeneration() != gen) {
        // The atlas counts its generations from 1, so 0 matches none and the next LaidOutFor check
        // fails.
        laidAtlas_ = 0;
        return;
    }
    laidAtlas_ = gen;
}

void Text::OnCreate() {
    Pending().push_back(handle());
}

bool Text::LaidOutFor(float w, float h, float pixelScale) const {
    // Whatever Layout depends on must be both recorded there and compared here, or a change to it
    // would go on showing the old quads. Colours and the shadow are left out because Draw applies
    // them to the finished quads.
    return laidText_ == text && laidFont_ == font && laidSize_ == fontSize && laidW_ == w &&
           laidH_ == h && laidScale_ == pixelScale && laidSpacing_ == lineSpacing &&
           laidAlign_ == alignment && laidWrap_ == wrap && laidShrink_ == shrinkToFit &&
           laidAtlas_ == Font::AtlasGeneration();
}

bool Text::Prepare() {
    // Uses the rectangle and the canvas scale that Draw is expected to pass; if they differ by
    // then, Draw lays out again. False means no work was done, so PrepareSomeGraphics does not
    // count it.
    float scale = CanvasScale(object());
    RectTransform* rt = object()->GetComponent<RectTransform>();
    if (scale <= 0 || !rt) return false;
    Rect r = rt->rect();
    if (LaidOutFor(r.w, r.h, scale)) return false;
    Layout(r.w, r.h, scale);
    return true;
}

void Text::Draw(const DrawContext& ctx) {
    const Rect& r = ctx.rect;
    if (!LaidOutFor(r.w, r.h, ctx.pixelScale)) Layout(r.w, r.h, ctx.pixelScale);
    if (quads_.empty()) return;
    const TexturePtr& tex = Font::AtlasTexture();
    auto emit = [&](Vec2 offset, Color c) {
        for (const Quad& q : quads_) {
            float x0 = r.x + q.p0.x + offset.x, y0 = r.y + q.p0.y + offset.y;
            float x1 = r.x + q.p1.x + offset.x, y1 = r.y + q.p1.y + offset.y;
            const Vec2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            // uv0 is the glyph's top-left in the atlas while the corners start at the bottom-left,
            // so the bottom edge takes uv1.y.
            const Vec2 uv[4] = {
                {q.uv0.x, q.uv1.y}, {q.uv1.x, q.uv1.y}, {q.uv1.x, q.uv0.y}, {q.uv0.x, q.uv0.y}};
            ctx.Quad(tex, p, uv, c);
        }
    };
    // Emitted before the text so that it lies underneath. It has its own alpha, so a shadow can be
    // drawn even where the text's colour is fully transparent.
    if (shadowColor.a > 0) {
        Color s = shadowColor * ctx.tint;
        s.a *= ctx.alpha;
        if (s.a > 0) emit(shadowOffset, s);
    }
    Color c = color * ctx.tint;
    c.a *= ctx.alpha;
    if (c.a > 0) emit({0, 0}, c);
}

}  // namespace ui
