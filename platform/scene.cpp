/*
 * Keeps a tree of objects with components and drives it frame by frame. Step advances the time,
 * starts and updates components, then moves tweens and resumes timed sequences; EndFrame resumes
 * the end-of-frame sequences and then destroys what Remove queued, so a hook can remove an object
 * without pulling it from under a running loop. Objects and components are registered in slots,
 * and the lists hold handles, which read as null once a slot is given up. Because hooks may change
 * the tree, loops look handles up again instead of keeping pointers. Live scenes, reference lists
 * and the sequence frame pool hang on plain globals, so all of this belongs on one thread.
 */
#include "scene.h"

#include <algorithm>
#include <cassert>

#include "log.h"
#include "time.h"

namespace {
// The newest scene made. When it is destroyed this becomes null; the role does not pass back to an
// older scene that is still alive.
Scene* g_current = nullptr;
Scene* g_live = nullptr;  // every live scene, through Scene::nextLive_
uint32_t g_nextSceneId = 1;
// Head of a doubly linked chain of all reference lists, through which a dying scene tells each of
// them to drop its entries.
scene_detail::SceneRefListBase* g_lists = nullptr;

// Names an object of another scene for a log line.
std::string Elsewhere(const SceneObject* o, const Scene& here) {
    return "'" + o->name() + "' belongs to scene " + std::to_string(o->scene().id()) +
           ", not to scene " + std::to_string(here.id());
}
}  // namespace

namespace scene_detail {
// Works for a handle of any live scene. Ids count up from 1, so a handle of a destroyed scene
// matches none and gives null.
Entity* Resolve(Handle h) {
    if (h.index == 0) return nullptr;
    // Nearly always the current scene; the chain is for a second one.
    if (g_current && g_current->id_ == h.scene) return g_current->Resolve(h);
    for (Scene* s = g_live; s; s = s->nextLive_)
        if (s->id_ == h.scene) return s->Resolve(h);
    return nullptr;
}

// Each list links itself in at the head and unlinks itself when destroyed, so lists may come and
// go in any order at no search cost.
SceneRefListBase::SceneRefListBase() : next_(g_lists) {
    if (g_lists) g_lists->prev_ = this;
    g_lists = this;
}

SceneRefListBase::~SceneRefListBase() {
    (prev_ ? prev_->next_ : g_lists) = next_;
    if (next_) next_->prev_ = prev_;
}
}  // namespace scene_detail

// ---- sequence frames ----

namespace {
// Free blocks by size class (multiples of kFrameQuantum bytes); bigger frames
// go straight to the heap. Blocks are kept for the run: the pool is as big as
// the most sequences of a size ever alive at once.
constexpr std::size_t kFrameQuantum = 64;
constexpr std::size_t kFrameClasses = 32;  // up to 2 KiB
// The link is stored in the freed block itself, so the pool needs no memory of its own beyond the
// heads.
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_freeFrames[kFrameClasses] = {};

// Rounds up: 1 to 64 bytes give class 1, 65 gives 2, 1984 gives 31. From 1985 bytes the class is
// 32, which the callers send to the heap.
std::size_t FrameClass(std::size_t size) {
    return (size + kFrameQuantum - 1) / kFrameQuantum;
}
}  // namespace

// A frame of 200 bytes is class 4 and gets a block of 256, so any free block of that class fits
// it. An empty class takes a fresh block from the heap, which joins the pool when it is deleted.
void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeBlock* b = g_freeFrames[c]) {
        g_freeFrames[c] = b->next;
        return b;
    }
    return ::operator new(c* kFrameQuantum);
}

// size must be the one given to operator new, as it alone decides whether the block goes to the
// pool or the heap. Both operators must keep the same class test, or blocks would end up in the
// wrong place.
void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator delete(p);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_freeFrames[c];
    g_freeFrames[c] = b;
}

// ---- Transform ----

Mat4 Transform::LocalToWorld() const {
    // Nothing is cached: each call multiplies the matrices from the root down, so writing a local
    // field takes effect at once and the cost grows with depth.
    Mat4 local = Mat4::TRS(localPosition, localRotation, localScale);
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    return p ? p->transform().LocalToWorld() * local : local;
}

// localPosition is given in the parent's space, so only the parent's matrix applies. The object's
// own rotation and scale do not move its origin.
Vec3 Transform::position() const {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    return p ? p->transform().TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    localPosition = p ? p->transform().InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    return p ? p->transform().rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    // World rotation is parent times local, so local is the parent's inverse times world. The
    // order matters, since quaternion products do not commute.
    localRotation = p ? p->transform().rotation().Inverse() * world : world;
}

// Multiplies scales axis by axis up the tree and leaves rotations out: a parent of (2, 1, 1) and a
// local (3, 1, 1) give (6, 1, 1). Under rotated, unevenly scaled parents this is only an
// approximation.
Vec3 Transform::lossyScale() const {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    return p ? Vec3::Scale(p->transform().lossyScale(), localScale) : localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return LocalToWorld().MultiplyPoint(local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Walk down from the root so the common case (no rotation, unit scale)
    // stays exact: subtract, unrotate, unscale per level.
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    Vec3 v = p ? p->transform().InverseTransformPoint(world) : world;
    // With localPosition (10, 0, 0), no rotation and scale 2, the point (14, 0, 0) becomes 4 here
    // and 2 after the division. An axis of scale 0 has no inverse and gives 0 instead of a
    // division by zero.
    v = localRotation.Inverse().Rotate(v - localPosition);
    return {localScale.x != 0 ? v.x / localScale.x : 0, localScale.y != 0 ? v.y / localScale.y : 0,
            localScale.z != 0 ? v.z / localScale.z : 0};
}

// ---- Component ----

Transform& Component::transform() const {
    return object_->transform();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before creation, or under an inactive object, only the flag changes. Created, EndBatch and
    // ShowTree read it later and show the component then.
    if (!created_ || !object_->activeInHierarchy()) return;
    if (on)
        object_->scene().Show(this);
    else
        object_->scene().Hide(this);
}

// Reached only by a component that does not override OnUpdate, or whose override calls this one.
// The flag makes Step take it off the update list, so such components cost one empty call and no
// more.
void Component::OnUpdate() {
    noUpdate_ = true;
}

void Component::StartSequence(Sequence seq) {
    object_->StartSequence(std::move(seq));
}

// ---- SceneObject ----

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void SceneObject::SetActive(bool on) {
    if (active_ == on) return;
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    // Set before ShowTree, which returns at once for an inactive object.
    active_ = on;
    // Under an inactive ancestor nothing changes in effect, so no hook runs.
    if (!parentActive) return;
    if (on)
        scene_->ShowTree(this);
    else
        scene_->HideTree(this);
}

SceneObject* SceneObject::GetChild(int i) const {
    return i >= 0 && i < int(children_.size()) ? children_[size_t(i)] : nullptr;
}

// "Arm/Hand" looks for Arm among the children, then for Hand among Arm's. An empty path gives the
// object itself. Among children of the same name the first is taken, and the search does not go
// back to try the next.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* o = this;
    while (!path.empty() && o) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* c : o->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        o = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(o);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_) return;
    if (parent && parent->scene_ != scene_) {
        LogLine("scene", "SetParent: '" + name_ + "' stays where it is: its new parent " +
                             Elsewhere(parent, *scene_));
        return;
    }
    // Hanging an object under its own descendant would close a loop, and every walk up parent_
    // would then run forever.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) {
            LogLine("scene", "SetParent: '" + name_ + "' stays where it is: its new parent '" +
                                 parent->name_ + "' is its own descendant");
            return;
        }
    // Activity and world placement are read before the links change, since all of them are worked
    // out through parent_.
    bool wasActive = activeInHierarchy();
    Vec3 wp = transform_.position();
    Quat wr = transform_.rotation();
    Vec3 ws = transform_.lossyScale();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    parent_ = parent;
    (parent_ ? parent_->children_ : scene_->roots_).push_back(this);

    if (keepWorldPlacement) {
        transform_.SetPosition(wp);
        transform_.SetRotation(wr);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3{1, 1, 1};
        // A world scale of 6 under a parent of 2 needs a local scale of 3. Where the parent's
        // scale is 0 no local scale can restore it, so the world value is kept as it is.
        transform_.localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    bool nowActive = activeInHierarchy();
    // Hooks run last, when they see the new parent and the final placement. A move that leaves the
    // activity as it was calls none.
    if (wasActive && !nowActive) scene_->HideTree(this);
    if (!wasActive && nowActive) scene_->ShowTree(this);
}

// The object owns the component from here on. The order of steps matters: the component needs its
// object, its place in the start order and a handle before any hook can run, because Created and
// the lists use all three.
Component* SceneObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->seq_ = scene_->nextSeq_++;
    // StartOrder is asked once, here. The lists are sorted by this stored value, so a later change
    // in what it returns has no effect.
    raw->order_ = raw->StartOrder();
    components_.push_back(std::move(c));
    scene_->Register(raw);
    if (scene_->batchDepth_ > 0)
        scene_->batchCreated_.push_back(raw);
    else
        scene_->Created(raw);
    return raw;
}

void SceneObject::StartSequence(Sequence seq) {
    scene_->StartSequence(this, std::move(seq));
}

void SceneObject::StopAllSequences() {
    scene_->KillSequences(this);
}

// ---- Scene ----

Scene::Scene() : id_(g_nextSceneId++) {
    assert(id_ != 0 && "scene ids ran out");
    if (g_current)
        LogLine("scene", "scene " + std::to_string(id_) + " replaces scene " +
                             std::to_string(g_current->id_) +
                             " as the current one (handles of both still resolve)");
    g_current = this;
    nextLive_ = g_live;
    g_live = this;
    slots_.resize(1);  // index 0 is the empty handle
}

Scene::~Scene() {
    sequences_.clear();  // coroutine frames may hold refs; drop them first
    tweens_.clear();
    // Makes Destroy skip HideTree: tearing down a scene calls OnRemove but not OnHide.
    inRemoval_ = true;
    while (!roots_.empty()) Destroy(roots_.back());
    if (g_current == this) g_current = nullptr;
    // The scene leaves the chain only after its objects are gone, so handles still resolve inside
    // their OnRemove hooks. link points at the pointer to change, which spares a special case for
    // the head.
    Scene** link = &g_live;
    while (*link != this) link = &(*link)->nextLive_;
    *link = nextLive_;
    // After the teardown, so anything an OnRemove added is forgotten too.
    for (auto* l = g_lists; l; l = l->next_) l->DropScene(id_);
}

Scene* Scene::Current() {
    return g_current;
}

// Takes the slot freed last, or adds one at the end. A handle is the slot's index, this scene's id
// and the slot's current generation.
void Scene::Register(Entity* e) {
    assert(e->handle_.index == 0 && "an entity is registered once");
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.push_back({});
    }
    slots_[index].ptr = e;
    e->handle_ = {index, id_, slots_[index].gen};
}

// If a slot is at generation 3, handles to it carry 3. Freeing it makes that 4, so old handles
// give null even after another entity moves into the same slot.
void Scene::Unregister(Entity* e) {
    assert(e->handle_.scene == id_ && e->handle_.index != 0 && e->handle_.index < slots_.size() &&
           slots_[e->handle_.index].ptr == e && "unregistering a slot this scene does not hold");
    Slot& s = slots_[e->handle_.index];
    s.ptr = nullptr;
    ++s.gen;  // every old handle to this slot now reads as empty
    if (s.gen == 0) s.gen = 1;
    freeSlots_.push_back(e->handle_.index);
    e->handle_ = {};
}

Entity* Scene::Resolve(Handle h) const {
    if (h.scene != id_ || h.index == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.gen == h.gen ? s.ptr : nullptr;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    if (parent && &parent->scene() != this) {
        LogLine("scene",
                "CreateObject: '" + name + "' made a root: its parent " + Elsewhere(parent, *this));
        parent = nullptr;
    }
    // Held by plain pointers in the parent's children or in roots_. Destroy is what deletes it.
    auto* o = new SceneObject();
    o->name_ = std::move(name);
    o->scene_ = this;
    o->born_ = nextBorn_++;
    o->transform_.owner_ = o;
    o->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(o);
    Register(o);
    return o;
}

SceneObject* Scene::Spawn(const Template& tmpl, SceneObject* parent) {
    if (!tmpl) return nullptr;
    // Holds back the hooks of every component the template attaches until the whole tree is built,
    // so an OnCreate can find its siblings and children.
    Batch batch(*this);
    return tmpl(*this, parent);
}

void Scene::EndBatch() {
    assert(batchDepth_ > 0 && "a batch ended that never began");
    // Batches nest: a template that spawns another goes from depth 2 to 1 here, and only the
    // outermost end runs the hooks.
    if (--batchDepth_ > 0) return;
    // Hooks may create more components; those run at once (depth is 0 now).
    std::vector<Component*> created;
    // Swapping leaves batchCreated_ empty, so a hook that opens a batch of its own fills a fresh
    // list and does not disturb this loop.
    created.swap(batchCreated_);
    std::vector<Ref<Component>> refs(created.begin(), created.end());
    for (auto& r : refs)
        if (Component* c = r.get()) c->created_ = true, c->OnCreate();
    // A second pass, so every OnCreate of the batch has run before the first OnShow.
    for (auto& r : refs)
        if (Component* c = r.get())
            if (c->object_->activeInHierarchy() && c->enabled_ && !c->shown_) Show(c);
}

void Scene::Created(Component* c) {
    // Set before the hook so that a SetEnabled inside OnCreate already takes effect. The component
    // may therefore be shown by the time the hook returns, which is why shown_ is tested below.
    c->created_ = true;
    Ref<Component> keep(c);
    c->OnCreate();
    if (keep && c->object_->activeInHierarchy() && c->enabled_ && !c->shown_) Show(c);
}

void Scene::Show(Component* c) {
    // A component still waiting in a batch is not created yet and is passed over; EndBatch shows
    // it.
    if (c->shown_ || !c->created_) return;
    // Flag and lists are settled before OnShow, so a hook that hides the component again finds a
    // consistent state.
    c->shown_ = true;
    Enlist(c);
    c->OnShow();
}

void Scene::Hide(Component* c) {
    if (!c->shown_) return;
    c->shown_ = false;
    // The entry stays in the list until the next Step clears it out. If the component is shown
    // again before that, listed_ is still set and it keeps its place without a second insert.
    if (c->listed_) updatesStale_ = true;
    c->OnHide();
}

void Scene::Enlist(Component* c) {
    const Queued q{c->order_, c->seq_, c->handle()};
    if (!c->started_ && !c->queued_) {
        c->queued_ = true;
        toStart_.push_back(q);
    }
    if (c->noUpdate_ || c->listed_) return;
    c->listed_ = true;
    auto at = std::upper_bound(updates_.begin(), updates_.end(), q);
    // Shown during the update loop: it is updated this frame only if it comes
    // after the one updating now, as if it had been in the list all along.
    if (updateAt_ != kNotUpdating && size_t(at - updates_.begin()) <= updateAt_) ++updateAt_;
    updates_.insert(at, q);
}

// Called at the start of Step, before the update loop, so no index into updates_ is in use while
// entries move. Clearing listed_ is what allows a later Enlist to insert the component again.
void Scene::DropStaleUpdates() {
    updatesStale_ = false;
    std::erase_if(updates_, [this](const Queued& q) {
        Component* c = ComponentAt(q.h);
        if (!c) return true;
        if (c->shown_ && !c->noUpdate_) return false;
        c->listed_ = false;
        return true;
    });
}

// Show and hide hooks may add, remove or reorder components and children, so
// each level walks handles taken before its hooks run. They sit on one stack
// kept by the scene (a level's range is popped when it ends), so showing and
// hiding allocates nothing once the stack has grown to the deepest tree.
size_t Scene::PushTreeLevel(SceneObject* o, size_t& kidsAt) {
    // With 4 handles already on the stack, an object of 2 components and 3 children gives base 4
    // and kidsAt 6, and the stack ends at 9. Components are in [4, 6), children in [6, 9).
    const size_t base = treeStack_.size();
    for (auto& c : o->components_) treeStack_.push_back(c->handle());
    kidsAt = treeStack_.size();
    for (SceneObject* k : o->children_) treeStack_.push_back(k->handle());
    return base;
}

void Scene::ShowTree(SceneObject* o) {
    if (!o->active_) return;
    size_t kidsAt = 0;
    const size_t base = PushTreeLevel(o, kidsAt), end = treeStack_.size();
    // Walks by index because nested levels push onto the same vector and may move it. Activity is
    // tested again for each entry, since the hook before it may have switched the object off.
    for (size_t i = base; i < kidsAt; ++i)
        if (auto* c = static_cast<Component*>(Resolve(treeStack_[i])))
            if (c->enabled_ && o->activeInHierarchy()) Show(c);
    for (size_t i = kidsAt; i < end; ++i)
        if (auto* c = static_cast<SceneObject*>(Resolve(treeStack_[i])))
            if (c->parent_ == o && o->activeInHierarchy()) ShowTree(c);
    treeStack_.resize(base);
}

void Scene::HideTree(SceneObject* o) {
    // Sequences end when their object is hidden; they are not paused, and showing it again does
    // not bring them back.
    KillSequences(o);
    size_t kidsAt = 0;
    const size_t base = PushTreeLevel(o, kidsAt), end = treeStack_.size();
    for (size_t i = base; i < kidsAt; ++i)
        if (auto* c = static_cast<Component*>(Resolve(treeStack_[i]))) Hide(c);
    // Children inactive by themselves were hidden earlier, and a child that a hook moved to
    // another parent is no longer part of this tree.
    for (size_t i = kidsAt; i < end; ++i)
        if (auto* c = static_cast<SceneObject*>(Resolve(treeStack_[i])))
            if (c->parent_ == o && c->active_) HideTree(c);
    treeStack_.resize(base);
}

void Scene::Remove(SceneObject* obj) {
    if (!obj || obj->removing_) return;
    if (obj->scene_ != this) {
        LogLine("scene", "Remove: not removed: " + Elsewhere(obj, *this));
        return;
    }
    // The flag makes a second Remove do nothing and keeps Step from updating the object's own
    // components. The object stays in the tree until EndFrame.
    obj->removing_ = true;
    removals_.emplace_back(obj);
}

void Scene::Destroy(SceneObject* o) {
    // Children go first, the last one first, so each OnRemove still finds its parents alive. For
    // each object the order is OnHide if it was active, then OnRemove from the last component to
    // the first, then the slots, then the memory.
    assert(o->scene_ == this && "a scene destroys only its own objects");
    while (!o->children_.empty()) Destroy(o->children_.back());
    if (o->activeInHierarchy() && !inRemoval_) HideTree(o);
    KillSequences(o);
    for (auto it = o->components_.rbegin(); it != o->components_.rend(); ++it) {
        Component* c = it->get();
        if (c->created_) c->OnRemove();
    }
    // The update and start lists hold handles, which read as gone from here
    // on: removing an object costs nothing per listed component.
    for (auto& c : o->components_) {
        Component* raw = c.get();
        if (raw->listed_) updatesStale_ = true;
        // An object destroyed while a batch is open must not leave raw pointers for EndBatch to
        // follow.
        if (!batchCreated_.empty())
            batchCreated_.erase(std::remove(batchCreated_.begin(), batchCreated_.end(), raw),
                                batchCreated_.end());
        Unregister(raw);
    }
    o->components_.clear();
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
    Unregister(o);
    delete o;
}

SceneObject* Scene::Find(std::string_view name) const {
    auto named = [name](SceneObject* o) { return o->name_ == name; };
    return WalkRoots(false, named);
}

SceneObject* Scene::FindIncludingInactive(std::string_view name) const {
    auto named = [name](SceneObject* o) { return o->name_ == name; };
    return WalkRoots(true, named);
}

void Scene::Step(float dt) {
    // First, so that hooks, tweens and sequences of this frame all see the new time.
    Time::Advance(dt);
    if (updatesStale_) DropStaleUpdates();

    // Start every component that is active now, in start order; the ones
    // shown by these starts wait for the next frame. A component queued and
    // hidden again leaves the queue, and its next show queues it again.
    starting_.clear();
    for (const Queued& q : toStart_) {
        Component* c = ComponentAt(q.h);
        if (!c) continue;
        // Leaving the queue clears the flag whether or not the component starts now. Otherwise one
        // that was hidden while queued could not be queued by its next show.
        c->queued_ = false;
        if (!c->started_ && c->created_ && c->enabled_ && c->object_->activeInHierarchy())
            starting_.push_back(q);
    }
    toStart_.clear();
    // Sorted in a list of its own, so an OnStart that queues more components changes toStart_ and
    // not the loop below.
    std::sort(starting_.begin(), starting_.end());
    for (size_t i = 0; i < starting_.size(); ++i)
        if (Component* c = ComponentAt(starting_[i].h))
            if (!c->started_) c->started_ = true, c->OnStart();

    // Update, by index: hooks may show components, which join the list in
    // place (see Enlist); removal is deferred to EndFrame.
    for (updateAt_ = 0; updateAt_ < updates_.size(); ++updateAt_) {
        Component* c = ComponentAt(updates_[updateAt_].h);
        // Tested for each entry because the list may hold components hidden since the frame began,
        // or shown but not yet started.
        if (c && c->started_ && c->enabled_ && !c->object_->removing_ &&
            c->object_->activeInHierarchy()) {
            c->OnUpdate();
            if (c->noUpdate_) updatesStale_ = true;
        }
    }
    updateAt_ = kNotUpdating;

    // Tweens move after the updates and before the sequences, so a sequence resumed this frame
    // sees the tweened positions.
    AdvanceTweens(dt);
    RunSequences(Sequence::Wait::Seconds);
}

void Scene::EndFrame() {
    RunSequences(Sequence::Wait::EndOfFrame);
    // Removal may queue more (an OnRemove removing another object): drain.
    // The two lists trade places and keep their room, so removing allocates nothing.
    while (!removals_.empty()) {
        // Whatever an OnRemove queues lands in the other list and is taken in the next round. An
        // object already destroyed along with its parent reads as null and is skipped.
        removalBatch_.swap(removals_);
        for (auto& r : removalBatch_)
            if (SceneObject* o = r.get()) Destroy(o);
        removalBatch_.clear();
    }
    // Dead sequences whose frames could not be freed while running.
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const Running& r) { return r.dead && !r.running; }),
                     sequences_.end());
}

// ---- sequences ----

void Scene::StartSequence(SceneObject* owner, Sequence seq) {
    if (!seq.Valid() || !owner) return;
    if (!owner->activeInHierarchy()) {
        LogLine("scene", "StartSequence: not started: '" + owner->name_ +
                             "' is hidden (inactive in the hierarchy)");
        return;
    }
    sequences_.push_back({Ref<SceneObject>(owner), std::move(seq), false, false});
    size_t i = sequences_.size() - 1;
    // While this is set, RunSequences does not resume the sequence and the cleanups do not free
    // its frame, even if the sequence kills itself by hiding its owner.
    sequences_[i].running = true;
    // The handle is stable even if the vector grows while it runs.
    Sequence::Handle h = Sequence::Handle::from_promise(sequences_[i].seq.Promise());
    h.promise().wait = Sequence::Wait::None;
    // Runs at once up to the first wait, so code before it takes effect before StartSequence
    // returns.
    h.resume();
    // Find it again: the vector may have been reallocated.
    [[maybe_unused]] bool found = false;
    for (auto& r : sequences_)
        if (r.seq.Valid() && &r.seq.Promise() == &h.promise()) {
            r.running = false;
            // Only marked: a sequence that finished without waiting is erased by the next cleanup.
            if (r.seq.Done()) r.dead = true;
            found = true;
            break;
        }
    assert(found && "a running sequence keeps its record");
}

void Scene::KillSequences(SceneObject* owner) {
    // Marks and does not erase, since the caller may be one of these sequences or a loop over the
    // vector. Freeing the frame of a running coroutine would destroy the code being executed.
    for (auto& r : sequences_)
        if (!r.dead && r.owner.handle() == owner->handle()) r.dead = true;
}

int Scene::sequenceCount() const {
    int n = 0;
    for (auto& r : sequences_) n += r.dead ? 0 : 1;
    return n;
}

void Scene::RunSequences(Sequence::Wait phase) {
    double now = Time::NowPrecise();
    uint64_t frame = Time::FrameCount();
    size_t count = sequences_.size();  // sequences started meanwhile wait for the next pass
    for (size_t i = 0; i < count; ++i) {
        Running* r = &sequences_[i];
        if (r->dead || r->running) continue;
        SceneObject* owner = r->owner.get();
        if (!owner || !owner->activeInHierarchy()) {
            r->dead = true;
            continue;
        }
        auto& p = r->seq.Promise();
        bool due = false;
        switch (p.wait) {
            case Sequence::Wait::Seconds:
                // The small tolerance lets a wait that ends exactly now run in this frame when
                // rounding puts the clock a hair short of it.
                due = phase == Sequence::Wait::Seconds && now >= p.until - 1e-9;
                break;
            case Sequence::Wait::Frame:
                // A wait begun in frame 10 is due from frame 11. It is served in the same pass as
                // the timed waits, after the updates.
                due = phase == Sequence::Wait::Seconds && frame > p.frame;
                break;
            case Sequence::Wait::EndOfFrame:
                due = phase == Sequence::Wait::EndOfFrame;
                break;
            case Sequence::Wait::None:
                due = true;
                break;
        }
        if (!due) continue;
        r->running = true;
        Sequence::Handle h = Sequence::Handle::from_promise(p);
        // Cleared before resuming, so the next wait the sequence reaches can set it anew; clearing
        // it afterwards would wipe that out.
        p.wait = Sequence::Wait::None;
        h.resume();
        r = &sequences_[i];  // may have moved
        r->running = false;
        if (r->seq.Done()) r->dead = true;
    }
    sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                    [](const Running& x) { return x.dead && !x.running; }),
                     sequences_.end());
}

// ---- tweens ----

float Scene::Evaluate(Ease e, float t) {
    // Inputs outside 0..1 are held to the ends, so a late frame cannot run past the curve.
    t = Clamp01(t);
    constexpr float kPi = 3.14159265358979f;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        // Goes beyond 1 before settling: at t = 0.5 it gives 1 - 0.338 + 0.425, about 1.088, and
        // at t = 1 exactly 1.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * (t - 1) * (t - 1) * (t - 1) + c1 * (t - 1) * (t - 1);
        }
    }
    return t;
}

void Scene::Tween(SceneObject* target, TweenKind kind, Vec3 to, float duration, Ease ease) {
    if (!target) return;
    // The start value is taken now, not when the tween first moves. Earlier tweens of the same
    // target are left running, and where two set the same property the later one in the list wins.
    Vec3 from = kind == TweenKind::Move        ? target->transform().position()
                : kind == TweenKind::MoveLocal ? target->transform().localPosition
                                               : target->transform().localScale;
    tweens_.push_back({Ref<SceneObject>(target), kind, from, to, duration, 0.0f, ease});
    // Puts the target at its end value before returning. The other tweens get a step of 0 seconds,
    // which does not advance them.
    if (duration <= 0) AdvanceTweens(0);
}

void Scene::KillTweens(SceneObject* target) {
    Handle h = target ? target->handle() : Handle{};
    // Compared by handle, and the tweens stop where they are: the target keeps its current values
    // and does not jump to the end.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [&](const TweenState& t) { return t.target.handle() == h; }),
                  tweens_.end());
}

void Scene::AdvanceTweens(float dt) {
    for (auto& t : tweens_) {
        SceneObject* o = t.target.get();
        if (!o) {
            t.duration = -1;  // target gone: finish quietly
            continue;
        }
        t.elapsed += dt;
        float k = t.duration > 0 ? Evaluate(t.ease, t.elapsed / t.duration) : 1.0f;
        // At the end the target value itself is used, free of rounding. A tween of 0.5 s at steps
        // of 0.2 s has k at 0.4, then 0.8, and lands on t.to in the third step.
        Vec3 v = t.elapsed >= t.duration ? t.to : Vec3::Lerp(t.from, t.to, k);
        switch (t.kind) {
            case TweenKind::Move:
                // The world position is turned into a local one on every step, so the path holds
                // in world space even when the parent moves.
                o->transform().SetPosition(v);
                break;
            case TweenKind::MoveLocal:
                o->transform().localPosition = v;
                break;
            case TweenKind::Scale:
                o->transform().localScale = v;
                break;
        }
        // A negative duration marks the tween as finished. Erasing waits until after the loop,
        // which would otherwise lose its place in the vector.
        if (t.elapsed >= t.duration) t.duration = -1;
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const TweenState& t) { return t.duration < 0; }),
                  tweens_.end());
}
