#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace ui {

struct FrameAccess {
    static void Press(Selectable* s, int d) { s->pressCount_ = std::max(0, s->pressCount_ + d); }
};

namespace {

// The components of one UI object that the frame looks at.
struct Parts {
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;
    Selectable* sel = nullptr;
    bool mask = false;
    Graphic* graphics[4] = {};
    int graphicCount = 0;
};

void GetParts(const SceneObject* o, Parts& p) {
    for (const auto& c : o->components()) {
        Component* raw = c.get();
        if (auto* rt = dynamic_cast<RectTransform*>(raw))
            p.rt = rt;
        else if (auto* g = dynamic_cast<Graphic*>(raw)) {
            if (p.graphicCount < 4) p.graphics[p.graphicCount++] = g;
        } else if (auto* cg = dynamic_cast<CanvasGroup*>(raw))
            p.group = cg;
        else if (auto* s = dynamic_cast<Selectable*>(raw))
            p.sel = s;
        else if (dynamic_cast<RectMask*>(raw) || dynamic_cast<ScrollRect*>(raw))
            p.mask = true;
    }
}

struct Pointer {
    int finger = 0;
    Ref<Selectable> press;
    Ref<ScrollRect> scroll;
    Vec2 start, last;
    bool dragging = false;
    bool over = false;  // the press is counted on the selectable
};

struct System {
    std::vector<Canvas*> canvases;  // shown, by sortingOrder, then by when they were shown
    std::vector<Pointer> pointers;
    std::vector<Ref<Popup>> popups;     // shown
    double holdUntil = -1;              // engine time: no press goes anywhere before it
    uint64_t lastFrame = ~uint64_t(0);  // the engine frame the UI last ran in
    int framesRun = 0;                  // since a canvas was first shown
    bool installed = false;
};

// Pictures and labels of what is not on screen yet, made after the first
// frame, a few milliseconds' worth per frame.
constexpr double kPendingBudgetMs = 3;
System& Sys() {
    static System s;
    return s;
}

void SortCanvases() {
    // Insertion sort: stable and allocation-free for the handful there are.
    auto& v = Sys().canvases;
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && v[j - 1]->sortingOrder > v[j]->sortingOrder; --j)
            std::swap(v[j - 1], v[j]);
}

// ---- what a mask shows ----

// Whether a child under a mask lies wholly outside what the mask shows, with
// half its size to spare (riders may stick out of their cell). Such children
// are neither drawn nor hit-tested, so a list keeps its cost per frame to the
// cells in view however many there are. A child with no area of its own is a
// container whose children may lie anywhere, and is always walked.
bool OutsideMask(SceneObject* child, const Affine2& parentM, const Rect& shown) {
    if (!child->activeSelf()) return false;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) return false;
    Rect r = rt->rect();
    if (!(r.w > 0 && r.h > 0)) return false;
    Rect b = Bounds(parentM * rt->LocalMatrix(), r);
    float mx = b.w * 0.5f, my = b.h * 0.5f;
    return b.xMax() + mx < shown.x || b.x - mx > shown.xMax() || b.yMax() + my < shown.y ||
           b.y - my > shown.yMax();
}

// ---- hit test ----

SceneObject* HitNode(SceneObject* o, const Affine2& parentM, Vec2 pt, bool root,
                     const Rect* shown) {
    if (!o->activeSelf()) return nullptr;
    Parts p;
    GetParts(o, p);
    if (!p.rt) return nullptr;
    if (p.group && !p.group->blocksRaycasts) return nullptr;
    Affine2 m = root ? p.rt->LocalMatrix() : parentM * p.rt->LocalMatrix();
    Affine2 inv;
    bool invertible = m.Invert(inv);
    Rect r = p.rt->rect();
    bool inside = invertible && r.Contains(inv.Apply(pt));
    if (!p.mask || inside) {
        // Under a mask, what it hides cannot be touched: the cells out of view.
        Rect maskRect;
        if (p.mask) maskRect = Bounds(m, r);
        const Rect* kidsShown = p.mask ? &maskRect : shown;
        const auto& kids = o->children();
        for (size_t i = kids.size(); i-- > 0;) {
            // Inactive children first: a long list keeps most of its cells so.
            if (!kids[i]->activeSelf()) continue;
            if (kidsShown && OutsideMask(kids[i], m, *kidsShown)) continue;
            if (SceneObject* hit = HitNode(kids[i], m, pt, false, kidsShown)) return hit;
        }
    }
    if (inside)
        for (int i = 0; i < p.graphicCount; ++i)
            if (p.graphics[i]->enabled() && p.graphics[i]->raycastTarget) return o;
    return nullptr;
}

// ---- drawing ----

struct DrawState {
    Affine2 m;
    float alpha = 1;
    Graphic* tinted = nullptr;  // a button's target graphic, maybe on a child
    Color tint{1, 1, 1, 1};
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0};
};

void DrawNode(SceneObject* o, const DrawState& parent, bool root, DrawContext& ctx) {
    if (!o->activeSelf()) return;
    Parts p;
    GetParts(o, p);
    if (!p.rt) return;
    DrawState s = parent;
    s.m = root ? p.rt->LocalMatrix() : parent.m * p.rt->LocalMatrix();
    if (p.group) s.alpha *= p.group->alpha;
    if (s.alpha <= 0) return;  // nothing below can show
    Rect r = p.rt->rect();
    if (p.sel) {
        s.tint = p.sel->StateTint();
        s.tinted = p.sel->targetGraphic ? p.sel->targetGraphic.get()
                                        : (p.graphicCount ? p.graphics[0] : nullptr);
        float k = p.sel->VisualScale();
        if (k != 1) {
            Vec2 c = r.center();
            s.m = s.m * Affine2::Translate(c) * Affine2::Scale(k, k) *
                  Affine2::Translate({-c.x, -c.y});
        }
    }
    ctx.m = s.m;
    ctx.rect = r;
    ctx.alpha = s.alpha;
    ctx.clipped = s.clipped;
    for (int i = 0; i < 4; ++i) ctx.clip[i] = s.clip[i];
    for (int i = 0; i < p.graphicCount; ++i) {
        Graphic* g = p.graphics[i];
        if (!g->enabled()) continue;
        ctx.tint = g == s.tinted ? s.tint : Color{1, 1, 1, 1};
        g->Draw(ctx);
    }
    if (p.mask) {
        Rect b = Bounds(s.m, r);
        int x0 = int(std::floor(b.x)), y0 = int(std::floor(b.y));
        int x1 = int(std::ceil(b.xMax())), y1 = int(std::ceil(b.yMax()));
        if (s.clipped) {
            x0 = std::max(x0, s.clip[0]);
            y0 = std::max(y0, s.clip[1]);
            x1 = std::min(x1, s.clip[0] + s.clip[2]);
            y1 = std::min(y1, s.clip[1] + s.clip[3]);
        }
        if (x1 <= x0 || y1 <= y0) return;  // clipped away entirely
        s.clipped = true;
        s.clip[0] = x0;
        s.clip[1] = y0;
        s.clip[2] = x1 - x0;
        s.clip[3] = y1 - y0;
    }
    if (!s.clipped) {
        for (SceneObject* child : o->children()) DrawNode(child, s, false, ctx);
        return;
    }
    Rect shown{float(s.clip[0]), float(s.clip[1]), float(s.clip[2]), float(s.clip[3])};
    for (SceneObject* child : o->children())
        if (child->activeSelf() && !OutsideMask(child, s.m, shown)) DrawNode(child, s, false, ctx);
}

void BuildDrawList() {
    UiDrawList& list = UiDrawList::Current();
    // Room for a busy screen from the start: a list scrolled to cells not
    // seen before draws a few more quads than any frame before it, which
    // must not cost an allocation.
    if (list.vertices.capacity() < 4096) {
        list.vertices.reserve(4096);
        list.indices.reserve(6144);
        list.batches.reserve(256);
    }
    // A full font atlas starts over while text is laid out; the quads made
    // before that point at old glyphs, so the list is made again (once).
    for (int attempt = 0; attempt < 2; ++attempt) {
        uint32_t gen = Font::AtlasGeneration();
        list.Clear();
        for (Canvas* c : Sys().canvases) {
            if (!c->enabled() || !c->object()->activeInHierarchy()) continue;
            DrawContext ctx;
            ctx.list = &list;
            ctx.pixelScale = c->ScaleFactor();
            DrawNode(c->object(), DrawState{}, true, ctx);
        }
        if (Font::AtlasGeneration() == gen) break;
    }
}

// ---- touches ----

bool PressesHeld() {
    return Time::NowPrecise() < Sys().holdUntil;
}

Pointer* FindPointer(int finger) {
    for (auto& p : Sys().pointers)
        if (p.finger == finger) return &p;
    return nullptr;
}

void Unpress(Pointer& p) {
    if (p.over)
        if (Selectable* s = p.press.get()) FrameAccess::Press(s, -1);
    p.over = false;
}

void ProcessEvents() {
    auto& pointers = Sys().pointers;
    for (const Input::Event& e : Input::FrameEvents()) {
        switch (e.kind) {
            case Input::EventKind::Down: {
                if (Pointer* old = FindPointer(e.fingerId)) {
                    Unpress(*old);
                    *old = Pointer{};
                    old->finger = -1;
                }
                Pointer p;
                p.finger = e.fingerId;
                p.start = p.last = e.position;
                SceneObject* hit = PressesHeld() ? nullptr : HitTest(e.position);
                if (hit) {
                    Selectable* sel = SelectableAt(hit);
                    if (sel && sel->IsInteractable()) {
                        p.press = sel;
                        p.over = true;
                        FrameAccess::Press(sel, +1);
                    }
                    p.scroll = ScrollRectAt(hit);
                }
                if (Pointer* slot = FindPointer(-1))
                    *slot = p;
                else
                    pointers.push_back(p);
                break;
            }
            case Input::EventKind::Move: {
                Pointer* p = FindPointer(e.fingerId);
                if (!p) break;
                Vec2 delta = e.position - p->last;
                p->last = e.position;
                ScrollRect* scroll = p->scroll.get();
                if (scroll && !p->dragging &&
                    Vec2::Distance(e.position, p->start) >= DragThreshold()) {
                    p->dragging = true;
                    Unpress(*p);
                    p->press.reset();
                    scroll->BeginDrag();
                    delta = e.position -
                            p->start;  // the whole way, so the content sticks to the finger
                }
                if (p->dragging) {
                    if (scroll) scroll->Drag(delta);
                } else if (Selectable* sel = p->press.get()) {
                    SceneObject* hit = HitTest(e.position);
                    bool over = hit && SelectableAt(hit) == sel;
                    if (over != p->over) FrameAccess::Press(sel, over ? +1 : -1);
                    p->over = over;
                }
                break;
            }
            case Input::EventKind::Up: {
                Pointer* p = FindPointer(e.fingerId);
                if (!p) break;
                Pointer done = *p;
                *p = Pointer{};
                p->finger = -1;  // a free slot
                if (done.dragging) {
                    if (ScrollRect* s = done.scroll.get()) s->EndDrag();
                    break;
                }
                Unpress(done);
                Selectable* sel = done.press.get();
                if (!sel || PressesHeld()) break;
                SceneObject* hit = HitTest(e.position);
                if (hit && SelectableAt(hit) == sel && sel->IsInteractable()) sel->Click();
                break;
            }
        }
    }
}

void RunFrame() {
    // The first canvas to update in a frame runs it for all of them.
    if (Sys().lastFrame == Time::FrameCount()) return;
    Sys().lastFrame = Time::FrameCount();
    SortCanvases();
    ProcessEvents();
    BuildDrawList();
    if (Sys().framesRun++ > 0) PrepareSomeGraphics(kPendingBudgetMs);
}

void Unregister(Canvas* c) {
    auto& v = Sys().canvases;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
    if (v.empty()) {
        UiDrawList::Current().Clear();
        // Presses refer to objects of a scene that may be going away.
        Sys().pointers.clear();
        Sys().popups.clear();
        Sys().holdUntil = -1;
        Sys().lastFrame = ~uint64_t(0);
        Sys().framesRun = 0;
    }
}

}  // namespace

// ---- public ----

void DrawContext::Quad(const TexturePtr& tex, const Vec2 local[4], const Vec2 uv[4],
                       Color c) const {
    const Vec2 p[4] = {m.Apply(local[0]), m.Apply(local[1]), m.Apply(local[2]), m.Apply(local[3])};
    list->AddQuad(tex, p, uv, c, clipped ? clip : nullptr);
}

SceneObject* HitTest(Vec2 screen) {
    auto& v = Sys().canvases;
    for (size_t i = v.size(); i-- > 0;) {
        Canvas* c = v[i];
        if (!c->enabled() || !c->object()->activeInHierarchy()) continue;
        if (SceneObject* hit = HitNode(c->object(), Affine2{}, screen, true, nullptr)) return hit;
    }
    return nullptr;
}

bool IsScreenPointOverUI(Vec2 screen) {
    return PopupHolds() || HitTest(screen) != nullptr;
}

bool PopupHolds() {
    if (PressesHeld()) return true;
    for (const Ref<Popup>& p : Sys().popups)
        if (p && p->object()->activeInHierarchy()) return true;
    return false;
}

namespace detail {
void PopupShown(Popup* popup, bool shown) {
    auto& v = Sys().popups;
    std::erase_if(v, [popup](const Ref<Popup>& p) { return !p || p.get() == popup; });
    if (shown) v.emplace_back(popup);
}

void HoldPresses(double until) {
    Sys().holdUntil = std::max(Sys().holdUntil, until);
}
}  // namespace detail

Selectable* SelectableAt(SceneObject* o) {
    for (; o; o = o->parent()) {
        Parts p;
        GetParts(o, p);
        if (p.sel) return p.sel;
        if (p.rt && p.rt->isCanvasRoot()) break;
    }
    return nullptr;
}

ScrollRect* ScrollRectAt(SceneObject* o) {
    for (; o; o = o->parent()) {
        if (auto* s = o->GetComponent<ScrollRect>(); s && s->enabled()) return s;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

float DragThreshold() {
    return std::max(8.0f, 0.015f * float(std::min(Screen::Width(), Screen::Height())));
}

void RebuildDrawList() {
    BuildDrawList();
}

float GetAlpha(SceneObject* o) {
    auto* g = o ? o->GetComponent<CanvasGroup>() : nullptr;
    return g ? g->alpha : 1.0f;
}

void SetAlpha(SceneObject* o, float alpha) {
    if (!o) return;
    auto* g = o->GetComponent<CanvasGroup>();
    if (!g) g = o->AddComponent<CanvasGroup>();
    g->alpha = alpha;
}

float EffectiveAlpha(SceneObject* o) {
    float a = 1;
    for (; o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>()) a *= g->alpha;
        if (o->GetComponent<Canvas>()) break;
    }
    return a;
}

// ---- Canvas ----

float CanvasScaler::Factor(float w, float h) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    float fw = w / referenceResolution.x, fh = h / referenceResolution.y;
    if (matchWidthOrHeight <= 0) return fw;
    if (matchWidthOrHeight >= 1) return fh;
    return std::exp2(Lerp(std::log2(fw), std::log2(fh), matchWidthOrHeight));
}

float Canvas::ScaleFactor() {
    if (!scaler_) scaler_ = object()->GetComponent<CanvasScaler>();
    float s =
        scaler_ ? scaler_->Factor(float(Screen::Width()), float(Screen::Height())) : scaleFactor;
    return s > 0 ? s : 1;
}

Vec2 Canvas::unitsSize() {
    float s = ScaleFactor();
    return {float(Screen::Width()) / s,
            std::max(0.0f, float(Screen::Height()) / s - std::max(0.0f, bottomInset))};
}

Affine2 Canvas::RootMatrix() {
    float s = ScaleFactor();
    float hw = float(Screen::Width()) * 0.5f, hh = float(Screen::Height()) * 0.5f;
    hh += 0.5f * (float(Screen::Height()) - unitsSize().y * s);  // the middle above the inset
    // Kept on the Transform as well, so world positions under the canvas are pixels.
    Transform& t = transform();
    t.localPosition = {hw, hh, 0};
    t.localRotation = Quat::Identity();
    t.localScale = {s, s, 1};
    return {s, 0, 0, s, hw, hh};
}

void Canvas::OnCreate() {
    RectTransform* rt = Rt(object());
    rt->rootOf_ = this;
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    if (!Sys().installed) {
        Input::SetOverUITest(IsScreenPointOverUI);
        Sys().pointers.reserve(16);
        Sys().popups.reserve(16);
        Sys().installed = true;
    }
}

void Canvas::OnShow() {
    auto& v = Sys().canvases;
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Canvas::OnHide() {
    Unregister(this);
}
void Canvas::OnRemove() {
    Unregister(this);
}

void Canvas::OnUpdate() {
    RunFrame();
}

}  // namespace ui
