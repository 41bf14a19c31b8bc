/*
 * Checks scene behaviour from the outside: the order of component hooks, activity through the
 * hierarchy, removal at the end of the frame, handles, tweens, and handle lists tied to scenes.
 * The fixture tests build objects in one scene, drive it with Frame, or with Step and EndFrame
 * apart, and compare the hook calls that probes append to a shared list. That list has to be
 * cleared wherever earlier calls would blur a comparison. The handle and list tests build their
 * own scenes instead, because the order in which scenes begin and end is what they examine.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/time.h"

namespace {
// One list for all probes, so the order across objects shows and not only the order within one.
// SetUp of the fixture clears it; tests outside the fixture add to it too and must not count on
// finding it empty.
std::vector<std::string> g_calls;

// Records each hook as tag, dot, hook name: a probe tagged "ui" leaves "ui.create", then
// "ui.show", and so on.
struct Probe : Component {
    std::string tag;
    int order = 0;
    explicit Probe(std::string t, int o = 0) : tag(std::move(t)), order(o) {}
    // Lower values start first, and updates follow the same order, so -10 runs ahead of the
    // default 0 and 0 ahead of 10.
    int StartOrder() const override { return order; }
    void OnCreate() override { g_calls.push_back(tag + ".create"); }
    void OnShow() override { g_calls.push_back(tag + ".show"); }
    void OnStart() override { g_calls.push_back(tag + ".start"); }
    void OnUpdate() override { g_calls.push_back(tag + ".update"); }
    void OnHide() override { g_calls.push_back(tag + ".hide"); }
    void OnRemove() override { g_calls.push_back(tag + ".remove"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // The clock is static and not part of the scene, so it would otherwise carry on from the
        // test before.
        Time::Reset();
    }
    Scene scene;
};

TEST_F(SceneTest, HooksRunInEngineOrderAndStartOrderIsHonoured) {
    {
        // Holds the creation hooks back until it goes out of scope at the closing brace, which is
        // why the expectations on them stand outside the block.
        Scene::Batch batch(scene);
        // The controller is created first but must start after the slime.
        scene.CreateObject("controller")->AddComponent<Probe>("ui", 10);
        scene.CreateObject("VectorGrid")->AddComponent<Probe>("grid", -10);
        SceneObject* hidden = scene.CreateObject("panel");
        // Hidden before the component is added, so the probe gets its create hook at the end of
        // the batch but no show.
        hidden->SetActive(false);
        hidden->AddComponent<Probe>("panel");
        EXPECT_TRUE(g_calls.empty()) << "creation hooks wait for the batch";
    }
    // Creation hooks follow the order of creation, not StartOrder: "ui" (10) comes before "grid"
    // (-10). All creates finish before the first show.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"ui.create", "grid.create", "panel.create",
                                                 "ui.show", "grid.show"}));
    g_calls.clear();
    // The first frame runs the pending starts ahead of the updates, both sorted by StartOrder. The
    // hidden panel takes no part.
    scene.Frame(1.0f / 60);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"grid.start", "ui.start", "grid.update", "ui.update"}));
    g_calls.clear();
    scene.FindIncludingInactive("panel")->SetActive(true);
    scene.Frame(1.0f / 60);
    // The panel's start comes late but still before any update of that frame. Its order of 0 then
    // places its update between grid (-10) and ui (10).
    EXPECT_EQ(g_calls, (std::vector<std::string>{"panel.show", "panel.start", "grid.update",
                                                 "panel.update", "ui.update"}));
}

TEST_F(SceneTest, ShowAndHideFollowTheHierarchy) {
    SceneObject* root = scene.CreateObject("root");
    SceneObject* child = scene.CreateObject("child", root);
    child->AddComponent<Probe>("c");
    // Without a batch the create and show hooks have already run, so they are dropped here to
    // leave only what the toggles cause.
    g_calls.clear();
    root->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    child->SetActive(false);  // already hidden through its parent: no second hide
    root->SetActive(true);    // child stays hidden by its own flag
    child->SetActive(true);
    // Four toggles give two calls: root off hides c, child off changes nothing visible, root on
    // leaves c hidden by its own flag, child on shows it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.hide", "c.show"}));
    EXPECT_EQ(scene.Find("child"), child);
    root->SetActive(false);
    EXPECT_EQ(scene.Find("child"), nullptr) << "find sees active objects only";
    EXPECT_EQ(scene.FindIncludingInactive("child"), child);
}

TEST_F(SceneTest, RemovalWaitsForTheEndOfTheFrameAndHandlesReadEmpty) {
    SceneObject* holder = scene.CreateObject("Effect");
    SceneObject* deco = scene.CreateObject("deco", holder);
    auto* probe = deco->AddComponent<Probe>("d");
    Ref<SceneObject> holderRef(holder), decoRef(deco);
    Ref<Probe> probeRef(probe);
    // Step runs the frame without its end. The test calls EndFrame itself, so it can look at the
    // state between a removal being asked for and being carried out.
    scene.Step(1.0f / 60);
    g_calls.clear();
    // Only the holder is named; the child and its probe must go with it, which the three handles
    // check separately.
    scene.Remove(holder);
    EXPECT_TRUE(decoRef) << "still there until the frame ends";
    EXPECT_EQ(scene.Find("Effect"), holder);
    scene.EndFrame();
    EXPECT_FALSE(holderRef);
    EXPECT_FALSE(decoRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(decoRef.get(), nullptr);
    EXPECT_EQ(scene.Find("Effect"), nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"d.hide", "d.remove"}));
    // A new object reusing the slot does not revive old handles.
    SceneObject* fresh = scene.CreateObject("fresh");
    EXPECT_FALSE(holderRef);
    EXPECT_TRUE(Ref<SceneObject>(fresh));
}

TEST_F(SceneTest, StaleHandlesNeverResolveAcrossManyReuses) {
    std::vector<Ref<SceneObject>> old;
    for (int i = 0; i < 64; ++i) {
        SceneObject* o = scene.CreateObject("o");
        old.emplace_back(o);
        scene.Remove(o);
        // Ending the frame in each round frees the slot for the next object. Without it the 64
        // objects would all exist at once and no slot would be reused.
        scene.EndFrame();
    }
    for (auto& r : old) EXPECT_FALSE(r);
}

TEST_F(SceneTest, SpawnBuildsTemplateUnderParentKeepingLocalPlacement) {
    SceneObject* holder = scene.CreateObject("Coins");
    holder->transform().localPosition = {1, 2, 3};
    // A template builds its object under the given parent and returns it. The check inside runs
    // while Spawn is still at work, so it shows the hooks being held back there as in a batch.
    Template coin = [](Scene& s, SceneObject* parent) {
        SceneObject* o = s.CreateObject("coin", parent);
        o->transform().localPosition = {0, 0, -0.5f};
        o->AddComponent<Probe>("coin");
        EXPECT_TRUE(g_calls.empty()) << "hooks wait until the template is built";
        return o;
    };
    g_calls.clear();
    SceneObject* c = scene.Spawn(coin, holder);
    EXPECT_EQ(c->parent(), holder);
    // The holder's {1, 2, 3} plus the local {0, 0, -0.5}. Spawn must leave the placement set by
    // the template as local, not take it for a world position.
    EXPECT_EQ(c->transform().position(), (Vec3{1, 2, 2.5f}));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"coin.create", "coin.show"}));
}

TEST_F(SceneTest, ParentingKeepsWorldPlacementOrLocal) {
    SceneObject* a = scene.CreateObject("a");
    a->transform().localPosition = {10, 0, 0};
    a->transform().localScale = {2, 2, 2};
    SceneObject* b = scene.CreateObject("b");
    b->transform().localPosition = {12, 4, 0};
    b->SetParent(a, true);
    EXPECT_EQ(b->transform().position(), (Vec3{12, 4, 0}));
    // With true the world position stays and the local one is worked out from the parent's offset
    // and scale: (12 - 10) / 2 = 1 and (4 - 0) / 2 = 2.
    EXPECT_EQ(b->transform().localPosition, (Vec3{1, 2, 0}));
    SceneObject* c = scene.CreateObject("c");
    c->transform().localPosition = {1, 1, 0};
    c->SetParent(a, false);
    // With false the local position stays and the world one follows: 10 + 2 * 1 = 12 and 0 + 2 * 1
    // = 2. The inverse transform below goes the same way back.
    EXPECT_EQ(c->transform().position(), (Vec3{12, 2, 0}));
    EXPECT_EQ(a->transform().InverseTransformPoint({12, 2, 0}), (Vec3{1, 1, 0}));
    EXPECT_EQ(a->FindChild("c"), c);
    // An index past the end gives null; a has only the children b and c here.
    EXPECT_EQ(a->GetChild(5), nullptr);
}

TEST_F(SceneTest, TweensEaseToTheirTargetAndStopWithTheirObject) {
    SceneObject* btn = scene.CreateObject("btn");
    btn->transform().localScale = {0, 0, 0};
    scene.ScaleTo(btn, {1, 1, 1}, 0.7f, Scene::Ease::InSine);
    SceneObject* coin = scene.CreateObject("coin");
    // No ease is given, and the value expected below is that of a linear move: -8.9 * 0.35 / 0.8,
    // about -3.894.
    scene.MoveTo(coin, {-8.9f, 3.9f, -0.17f}, 0.8f);
    for (int i = 0; i < 21; ++i) scene.Frame(1.0f / 60);    // 0.35 s: half way in time
    float expected = 1 - std::cos(0.5f * 3.14159265f / 2);  // in-sine lags behind linear
    EXPECT_NEAR(btn->transform().localScale.x, expected, 1e-4);
    EXPECT_NEAR(coin->transform().position().x, -8.9f * 0.35f / 0.8f, 1e-4);
    // Removed at 0.35 s of its 0.8 s, so the tween has to end with its object and not by running
    // out.
    scene.Remove(coin);
    for (int i = 0; i < 60; ++i) scene.Frame(1.0f / 60);
    // The extra second takes the button well past 0.7 s. The scale is compared without a
    // tolerance, so a finished tween must land on its target.
    EXPECT_EQ(btn->transform().localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(scene.tweenCount(), 0);
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
    for (auto e : {Scene::Ease::Linear, Scene::Ease::InSine, Scene::Ease::OutSine,
                   Scene::Ease::InOutSine, Scene::Ease::OutQuad, Scene::Ease::OutBack}) {
        EXPECT_NEAR(Scene::Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(Scene::Evaluate(e, 1), 1, 1e-6);
    }
    // 1 - cos(pi / 4) = 0.29289, the same half-way value the tween test works out.
    EXPECT_NEAR(Scene::Evaluate(Scene::Ease::InSine, 0.5f), 0.29289f, 1e-4);
    EXPECT_FLOAT_EQ(Scene::Evaluate(Scene::Ease::Linear, 0.25f), 0.25f);
}

// A walk's callback may build: what it makes waits for the next walk, and
// everything that was there is seen once, in hierarchy order.
TEST_F(SceneTest, AWalkSeesEachObjectOnceWhileItsCallbackCreates) {
    SceneObject* a = scene.CreateObject("a");
    scene.CreateObject("a1", a);
    scene.CreateObject("b");
    std::vector<std::string> seen;
    scene.ForEachObject([&](SceneObject* o) {
        seen.push_back(o->name());
        scene.CreateObject(o->name() + "+", o);  // more children for the lists being walked
        scene.CreateObject(o->name() + "+root");
        scene.Remove(o);  // waits for the end of the frame
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "b"}));
    seen.clear();
    scene.ForEachObject([&](SceneObject* o) { seen.push_back(o->name()); });
    // No frame has ended, so the three removed objects still count, next to the one child and one
    // root that each of the three callbacks made.
    EXPECT_EQ(seen.size(), 3u + 6u) << "the next walk sees what the first one made";
}

// Two scenes number their slots alike (slot 1, generation 1 first), so only
// the scene in the handle keeps one scene's handle from reading as the other's
// object.
TEST(SceneHandleTest, HandlesResolveOnlyInTheSceneTheyCameFrom) {
    Scene a;
    SceneObject* inA = a.CreateObject("a");
    Ref<SceneObject> refA(inA);
    Ref<Probe> probeA(inA->AddComponent<Probe>("a"));
    Scene b;  // the current scene from here on
    SceneObject* inB = b.CreateObject("b");
    Ref<SceneObject> refB(inB);
    Ref<Probe> probeB(inB->AddComponent<Probe>("b"));
    // Equal index and generation are the point of the setup: if they differed, the foreign handles
    // below would read empty for another reason and prove nothing.
    ASSERT_EQ(refA.handle().index, refB.handle().index) << "the fixture needs colliding slots";
    ASSERT_EQ(refA.handle().gen, refB.handle().gen);

    EXPECT_EQ(refA.get(), inA) << "resolved through its own scene, not the current one";
    EXPECT_EQ(probeA->tag, "a");
    EXPECT_EQ(refB.get(), inB);
    EXPECT_EQ(probeB->tag, "b");
    EXPECT_EQ(a.Resolve(refA.handle()), inA);
    EXPECT_EQ(b.Resolve(refA.handle()), nullptr) << "a foreign handle reads empty";
    EXPECT_EQ(a.Resolve(refB.handle()), nullptr);
    EXPECT_EQ(a.Resolve(probeB.handle()), nullptr);
    EXPECT_EQ(b.Resolve(Handle{}), nullptr);
}

TEST(SceneHandleTest, HandlesKeptPastTheirSceneReadEmptyWhenSlotsAreReused) {
    Ref<SceneObject> old;
    Ref<Probe> oldProbe;
    uint32_t oldId = 0;
    {
        Scene first;
        SceneObject* o = first.CreateObject("slime");
        old = o;
        oldProbe = o->AddComponent<Probe>("old");
        // Copied while the scene lives, to be compared with the next scene's id after this one is
        // gone.
        oldId = first.id();
    }
    EXPECT_FALSE(old) << "no scene at all";
    Scene second;
    SceneObject* o = second.CreateObject("slime");
    auto* probe = o->AddComponent<Probe>("new");
    // Index and generation match the old handle again, which leaves the scene id as the one thing
    // that tells the two objects apart.
    ASSERT_EQ(o->handle().index, old.handle().index) << "the fixture needs a reused slot";
    ASSERT_EQ(o->handle().gen, old.handle().gen);
    EXPECT_NE(second.id(), oldId) << "scene ids are never reused";
    EXPECT_FALSE(old);
    EXPECT_EQ(oldProbe.get(), nullptr);
    EXPECT_EQ(second.Resolve(old.handle()), nullptr);
    EXPECT_EQ(Ref<SceneObject>(o).get(), o);
    EXPECT_EQ(Ref<Probe>(probe).get(), probe);
}

TEST(SceneHandleTest, AnOlderSceneOutlivesTheCurrentOne) {
    Scene older;
    Ref<SceneObject> kept(older.CreateObject("kept"));
    Ref<SceneObject> gone;
    {
        Scene current;
        gone = current.CreateObject("kept");
        EXPECT_EQ(Scene::Current(), &current);
        EXPECT_EQ(kept->name(), "kept");
    }
    // The older scene does not become current again when the newer one ends, yet handles into it
    // go on resolving.
    EXPECT_EQ(Scene::Current(), nullptr) << "as before: the current scene ended";
    EXPECT_FALSE(gone);
    ASSERT_TRUE(kept) << "its own scene still lives";
    EXPECT_EQ(kept.get(), older.FindIncludingInactive("kept"));
}

// Misuse across scenes is refused with a line saying what and where; neither
// scene's objects change.
TEST(SceneHandleTest, ObjectsOfAnotherSceneAreNotRemovedOrAdopted) {
    Log::SetEcho(false);
    // Emptied so that the lines searched for below can only come from this test. The echo is
    // switched back on at the end because the log is shared with other tests.
    Log::Clear();
    Scene a;
    SceneObject* root = a.CreateObject("root");
    Scene b;
    SceneObject* coin = b.CreateObject("coin");
    a.Remove(coin);
    // Both scenes end a frame, so a removal wrongly queued in either one would take effect before
    // the check.
    a.EndFrame();
    b.EndFrame();
    EXPECT_EQ(b.Find("coin"), coin);
    EXPECT_TRUE(Log::Contains("scene: Remove: not removed: 'coin' belongs to scene"));
    coin->SetParent(root);
    EXPECT_EQ(coin->parent(), nullptr);
    EXPECT_TRUE(root->children().empty());
    EXPECT_TRUE(Log::Contains("scene: SetParent: 'coin' stays where it is: its new parent 'root'"));
    // The object is still made, but as a root of b, the scene it was asked from; only the foreign
    // parent is refused.
    SceneObject* made = b.CreateObject("deco", root);
    EXPECT_EQ(made->parent(), nullptr);
    EXPECT_EQ(b.roots().back(), made);
    EXPECT_TRUE(root->children().empty());
    EXPECT_TRUE(Log::Contains("scene: CreateObject: 'deco' made a root: its parent 'root'"));
    Log::SetEcho(true);
}

// Stands for the game's class-wide lists of decorations.
struct RevealFlags {
    // Static, so it outlives every scene a test makes, and handles of an ended scene would pile up
    // in it if the list did not drop them.
    static inline SceneRefList<SceneObject> waiting;
};

// Takes a plain vector, so a SceneRefList must be usable as one, and handles added behind its back
// this way must be dropped at the scene's end as well.
void Append(std::vector<Ref<SceneObject>>& list, SceneObject* o) {
    list.emplace_back(o);
}

TEST(SceneRefListTest, ASceneEndingEmptiesTheListForTheNextScene) {
    RevealFlags::waiting.clear();
    {
        Scene first;
        SceneObject* holder = first.CreateObject("Effect1");
        for (int i = 0; i < 3; ++i)
            Append(RevealFlags::waiting, first.CreateObject("deco", holder));
        ASSERT_EQ(RevealFlags::waiting.size(), 3u);
        EXPECT_EQ(RevealFlags::waiting[1].get(), holder->GetChild(1));
    }
    EXPECT_TRUE(RevealFlags::waiting.empty());
    Scene second;
    SceneObject* deco = second.CreateObject("deco");
    RevealFlags::waiting.push_back(deco);
    ASSERT_EQ(RevealFlags::waiting.items().size(), 1u);
    for (auto& r : RevealFlags::waiting) EXPECT_EQ(r.get(), deco);
    RevealFlags::waiting.clear();
}

TEST(SceneRefListTest, OnlyTheEndingScenesHandlesGo) {
    SceneRefList<SceneObject> list;
    Scene a;
    SceneObject* a1 = a.CreateObject("a1");
    SceneObject* a2 = a.CreateObject("a2");
    // In an optional so that this scene can be ended in mid-test while a lives on.
    std::optional<Scene> b(std::in_place);
    list.push_back(a1);
    list.push_back(b->CreateObject("b1"));
    list.push_back(a2);
    // Copied while b is alive, so the copy holds b1 too and must drop it by itself when b ends.
    SceneRefList<SceneObject> copy = list;
    b.reset();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), a1);
    EXPECT_EQ(list[1].get(), a2) << "order kept";
    EXPECT_EQ(copy.size(), 2u) << "a copy is a list of its own, forgetting too";
}

TEST(SceneRefListTest, AListGoneBeforeItsSceneIsNotReached) {
    using List = SceneRefList<SceneObject>;
    Scene scene;
    List late;
    // Raw storage lets the list be destroyed by hand and its bytes wiped while the memory stays
    // valid to write to.
    alignas(List) unsigned char room[sizeof(List)];
    List* early = new (room) List();
    early->push_back(scene.CreateObject("a"));
    late.push_back(scene.CreateObject("b"));
    early->~List();
    // Were it still linked, a scene's end would now call through nothing.
    std::memset(room, 0, sizeof room);
    { Scene other; }
    // The other scene's end passes over this list without touching its handle, which belongs to a
    // scene still alive.
    EXPECT_EQ(late.size(), 1u);
}
}  // namespace
