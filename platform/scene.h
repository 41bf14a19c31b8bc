// The scene: objects with a transform, a hierarchy and components.
//
//   Scene scene;                                   // becomes Scene::Current()
//   SceneObject* slime = scene.CreateObject("VectorGrid");
//   auto* grid = slime->AddComponent<VectorGrid>();  // OnCreate runs now
//   scene.Step(1.0f / 60);                         // starts, updates, sequences, tweens
//   scene.EndFrame();                              // end-of-frame waits, removals
//
// Hooks, in the engine's order: OnCreate (when the component is added, or when
// a creation batch ends), OnShow (each time the object becomes active in the
// hierarchy, and after OnCreate when it already is), OnStart (once, before the
// first OnUpdate; lower StartOrder() first), OnUpdate (every frame while active
// and enabled), OnHide (stops the object's sequences), OnRemove.
//
// A frame costs what the shown components with an update cost, not what the
// scene holds: the scene lists the shown components that update (one that
// keeps the default OnUpdate leaves that list after its first frame) and the
// ones waiting for their start.
//
// Removal is deferred to EndFrame. Objects and components are reached through
// Ref<T>, a generation-checked handle that reads as empty once its target is
// gone, once its scene has ended, and in any scene other than its own; raw
// pointers are fine within one frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coro.h"
#include "math.h"

class Scene;
class SceneObject;
class Component;

struct Handle {
    uint32_t index = 0;  // slot in the scene's table; 0 is never used
    uint32_t scene = 0;  // the scene's id: unique in the process, never reused; 0 = none
    uint32_t gen = 0;
    constexpr bool operator==(const Handle&) const = default;
};

// Anything that can be removed and referred to by handle.
class Entity {
public:
    virtual ~Entity() = default;
    Handle handle() const { return handle_; }

private:
    friend class Scene;
    Handle handle_;
};

namespace scene_detail {
// Through the scene the handle came from, if that scene is still alive.
Entity* Resolve(Handle h);
}  // namespace scene_detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : h_(p ? p->handle() : Handle{}) {}
    T* get() const { return static_cast<T*>(scene_detail::Resolve(h_)); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return h_ == o.h_; }
    void reset() { h_ = {}; }
    Handle handle() const { return h_; }

private:
    Handle h_;
};

class Transform {
    friend class Scene;

public:
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    Quat rotation() const;  // world
    void SetRotation(Quat world);
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation().Rotate({0, 0, 1}); }
    void SetForward(Vec3 worldForward) { SetRotation(Quat::LookRotation(worldForward)); }

    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    SceneObject* object() const { return owner_; }

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
};

class Component : public Entity {
public:
    SceneObject* object() const { return object_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool started() const { return started_; }
    // Components with a lower order start and update first (the slime before
    // its controller); equal orders go in creation order. A component's order
    // stays what it was when it was added.
    virtual int StartOrder() const { return 0; }

    // Starts a sequence owned by this component's object.
    void StartSequence(Sequence seq);

protected:
    virtual void OnCreate() {}
    virtual void OnShow() {}
    virtual void OnStart() {}
    // The default tells the scene this component has nothing to update.
    virtual void OnUpdate();
    virtual void OnHide() {}
    virtual void OnRemove() {}

private:
    friend class Scene;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    uint64_t seq_ = 0;  // creation order
    int order_ = 0;     // StartOrder() when added
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool shown_ = false;     // OnShow delivered and no OnHide since
    bool noUpdate_ = false;  // its OnUpdate is the default one
    bool listed_ = false;    // in the scene's update list
    bool queued_ = false;    // in the scene's list of starts to come
};

class SceneObject : public Entity {
public:
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    bool removing() const { return removing_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    SceneObject* GetChild(int i) const;  // nullptr when out of range
    // Direct child by name, or a '/'-separated path of names.
    SceneObject* FindChild(std::string_view path) const;
    void SetParent(SceneObject* parent, bool keepWorldPlacement = true);

    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    void StartSequence(Sequence seq);
    void StopAllSequences();

private:
    friend class Scene;
    friend class Component;
    Component* AttachComponent(std::unique_ptr<Component> c);

    std::string name_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    uint64_t born_ = 0;  // creation order, so a walk can pass over what it created
    bool active_ = true;
    bool removing_ = false;
};

// A template: builds an object (with its components and children) under the
// given parent, keeping its own local placement.
using Template = std::function<SceneObject*(Scene& scene, SceneObject* parent)>;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // The scene made last (while it lives); handles do not need it.
    static Scene* Current();
    uint32_t id() const { return id_; }  // unique in the process, never reused

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    SceneObject* Spawn(const Template& tmpl, SceneObject* parent = nullptr);
    // Removes the object and everything under it at the end of the frame.
    void Remove(SceneObject* obj);
    void Remove(Ref<SceneObject> obj) { Remove(obj.get()); }

    // First active object with this name, in hierarchy order.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindIncludingInactive(std::string_view name) const;
    // The one component of a class on an active object (first in hierarchy order).
    template <class T>
    T* FindComponent(bool includeInactive = false) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Every object depth-first in hierarchy order, allocating nothing. The
    // callback may create objects (this walk does not visit them) and remove
    // them (removal waits for EndFrame); a hidden subtree is skipped as the
    // walk reaches it. It must not reparent objects: the walk would then skip
    // or repeat some.
    template <class Fn>
    void ForEachObject(Fn&& fn, bool includeInactive = true) const;

    // Defers creation hooks until the outermost batch ends, so a scene or a
    // template can wire its references before anything runs.
    class Batch {
    public:
        explicit Batch(Scene& s) : s_(s) { ++s_.batchDepth_; }
        ~Batch() { s_.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Scene& s_;
    };

    // One frame: advance the clock by dt, start new components, update them,
    // advance tweens, advance sequences.
    void Step(float dt);
    // After the frame is drawn: end-of-frame waits, then removals.
    void EndFrame();
    void Frame(float dt) {
        Step(dt);
        EndFrame();
    }

    // Tweens: move or scale an object to a target over a duration.
    enum class Ease { Linear, InSine, OutSine, InOutSine, OutQuad, OutBack };
    static float Evaluate(Ease e, float t);
    enum class TweenKind { Move, MoveLocal, Scale };
    void Tween(SceneObject* target, TweenKind kind, Vec3 to, float duration,
               Ease ease = Ease::Linear);
    void MoveTo(SceneObject* t, Vec3 world, float d, Ease e = Ease::Linear) {
        Tween(t, TweenKind::Move, world, d, e);
    }
    void ScaleTo(SceneObject* t, Vec3 s, float d, Ease e = Ease::Linear) {
        Tween(t, TweenKind::Scale, s, d, e);
    }
    void KillTweens(SceneObject* target);
    int tweenCount() const { return int(tweens_.size()); }

    int sequenceCount() const;
    // Entries of the update list: the shown components that may update.
    int updateListSize() const { return int(updates_.size()); }

    // The entity behind a handle of this scene; nullptr for a handle of
    // another scene, or one whose target is gone.
    Entity* Resolve(Handle h) const;

private:
    friend class SceneObject;
    friend class Component;
    friend Entity* scene_detail::Resolve(Handle h);

    struct Slot {
        Entity* ptr = nullptr;
        uint32_t gen = 1;
    };
    // A component in the update or start list: its place in the update order
    // and a handle, so a removed one reads as gone rather than dangling.
    struct Queued {
        int order;
        uint64_t seq;
        Handle h;
        bool operator<(const Queued& o) const {
            return order != o.order ? order < o.order : seq < o.seq;
        }
    };
    struct Running {
        Ref<SceneObject> owner;
        Sequence seq;
        bool dead = false;
        bool running = false;
    };
    struct TweenState {
        Ref<SceneObject> target;
        TweenKind kind;
        Vec3 from, to;
        float duration, elapsed;
        Ease ease;
    };

    void Register(Entity* e);
    void Unregister(Entity* e);
    void EndBatch();
    void Created(Component* c);  // OnCreate and, when active, OnShow
    void ShowTree(SceneObject* o);
    size_t PushTreeLevel(SceneObject* o, size_t& kidsAt);  // returns the level's base
    void HideTree(SceneObject* o);
    void Show(Component* c);
    void Hide(Component* c);
    void Enlist(Component* c);  // a component just shown joins the lists it belongs in
    void DropStaleUpdates();
    Component* ComponentAt(Handle h) const { return static_cast<Component*>(Resolve(h)); }
    void KillSequences(SceneObject* owner);
    void StartSequence(SceneObject* owner, Sequence seq);
    void Destroy(SceneObject* o);
    void RunSequences(Sequence::Wait phase);
    void AdvanceTweens(float dt);
    // Depth-first from o, by index, passing over objects born at or after
    // bornBefore; returns the first object `stop` accepts.
    template <class Stop>
    static SceneObject* Walk(SceneObject* o, bool includeInactive, uint64_t bornBefore, Stop& stop);
    template <class Stop>
    SceneObject* WalkRoots(bool includeInactive, Stop& stop) const;

    uint32_t id_;
    Scene* nextLive_ = nullptr;  // the process's live scenes, newest first
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<SceneObject*> roots_;
    // Shown components that may have an update, in update order; hidden,
    // removed and update-less ones leave at the next Step.
    std::vector<Queued> updates_;
    size_t updateAt_ = kNotUpdating;  // the entry being updated
    static constexpr size_t kNotUpdating = ~size_t(0);
    bool updatesStale_ = false;
    std::vector<Queued> toStart_;   // shown and never started
    std::vector<Queued> starting_;  // scratch of Step
    std::vector<Component*> batchCreated_;
    std::vector<Running> sequences_;
    std::vector<TweenState> tweens_;
    std::vector<Ref<SceneObject>> removals_, removalBatch_;  // queued, and being destroyed
    std::vector<Handle> treeStack_;                          // handles ShowTree and HideTree walk
    uint64_t nextSeq_ = 1;
    uint64_t nextBorn_ = 1;
    int batchDepth_ = 0;
    bool inRemoval_ = false;
};

// ---- templates ----

template <class T, class... A>
T* SceneObject::AddComponent(A&&... args) {
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<A>(args)...)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class Stop>
SceneObject* Scene::Walk(SceneObject* o, bool includeInactive, uint64_t bornBefore, Stop& stop) {
    if (o->born_ >= bornBefore || (!includeInactive && !o->active_)) return nullptr;
    if (stop(o)) return o;
    // By index and re-reading the size: the callback may add children.
    for (size_t i = 0; i < o->children_.size(); ++i)
        if (SceneObject* hit = Walk(o->children_[i], includeInactive, bornBefore, stop)) return hit;
    return nullptr;
}

template <class Stop>
SceneObject* Scene::WalkRoots(bool includeInactive, Stop& stop) const {
    const uint64_t bornBefore = nextBorn_;
    for (size_t i = 0; i < roots_.size(); ++i)
        if (SceneObject* hit = Walk(roots_[i], includeInactive, bornBefore, stop)) return hit;
    return nullptr;
}

template <class Fn>
void Scene::ForEachObject(Fn&& fn, bool includeInactive) const {
    auto visit = [&fn](SceneObject* o) {
        fn(o);
        return false;
    };
    WalkRoots(includeInactive, visit);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    T* found = nullptr;
    auto stop = [&found](SceneObject* o) { return (found = o->GetComponent<T>()) != nullptr; };
    Scene::Walk(const_cast<SceneObject*>(this), includeInactive, scene_->nextBorn_, stop);
    return found;
}

template <class T>
T* Scene::FindComponent(bool includeInactive) const {
    T* found = nullptr;
    auto stop = [&found](SceneObject* o) { return (found = o->GetComponent<T>()) != nullptr; };
    WalkRoots(includeInactive, stop);
    return found;
}

// ---- class-wide lists of handles ----

namespace scene_detail {
// What a scene's end reaches in every SceneRefList. The live lists form an
// intrusive chain from a plain pointer, so linking allocates nothing and a
// static list may be destroyed before or after any scene.
class SceneRefListBase {
protected:
    SceneRefListBase();
    SceneRefListBase(const SceneRefListBase&) : SceneRefListBase() {}
    SceneRefListBase& operator=(const SceneRefListBase&) { return *this; }
    ~SceneRefListBase();
    virtual void DropScene(uint32_t sceneId) = 0;

private:
    friend class ::Scene;
    SceneRefListBase* prev_ = nullptr;
    SceneRefListBase* next_ = nullptr;
};
}  // namespace scene_detail

// A list of handles kept beyond one scene (a class-wide static) that forgets a
// scene's handles when that scene ends, so the next scene starts with an empty
// list. It is a std::vector<Ref<T>> (a public base), so it goes wherever such a
// vector is taken by reference; items() names that vector explicitly.
//
//   static inline SceneRefList<SceneObject> generatedEffects;
//
// Handles of other scenes still alive, and empty handles, stay.
template <class T>
class SceneRefList : public std::vector<Ref<T>>, private scene_detail::SceneRefListBase {
public:
    using std::vector<Ref<T>>::vector;
    SceneRefList() = default;

    std::vector<Ref<T>>& items() { return *this; }
    const std::vector<Ref<T>>& items() const { return *this; }

private:
    void DropScene(uint32_t sceneId) override {
        std::erase_if(items(), [sceneId](const Ref<T>& r) { return r.handle().scene == sceneId; });
    }
};
