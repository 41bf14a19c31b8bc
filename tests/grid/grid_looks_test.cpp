// The slime's material and texture, decorations and coins.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid/riders.h"
#include "grid_fixture.h"
#include "platform/color.h"

namespace {

// A colour that does not parse is reported through EXPECT_TRUE but does not stop the test, so the
// caller then compares against a default Color.
Color Parsed(std::string_view html) {
    Color c;
    EXPECT_TRUE(ParseHtmlColor(html, c)) << html;
    return c;
}

class GridLooksTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        AssetGenerator gen;
        // Any path under Textures/ other than none gets one white pixel, so a decoration number
        // that is turned down was not turned down for want of an image here.
        gen.image = [](std::string_view path, Image& out) {
            // The prefix is nine characters long. A shorter path gives a shorter substr and simply
            // fails to match.
            if (path.substr(0, 9) != "Textures/" || path == "Textures/none") return false;
            out.width = out.height = 1;
            out.rgba = {255, 255, 255, 255};
            return true;
        };
        gen.text = [](std::string_view path, std::string& out) {
            // Ten characters of prefix are compared here and cut off below, so Materials/food
            // becomes the text "shader food" and the loaded material reports the shader food.
            if (path.substr(0, 10) != "Materials/" || path == "Materials/none") return false;
            out = "shader " + std::string(path.substr(10));
            return true;
        };
        Resources::SetGenerator(gen);
        Resources::ClearCache();
        // Stand-ins for the real templates: a tintable quad placed off its
        // point, and a coin with a collider.
        Resources::RegisterTemplate("Prefabs/Effect", [](Scene& s, SceneObject* parent) {
            SceneObject* o = s.CreateObject("EffectQuad", parent);
            // Far from where a rider belongs, so NearItsPoint can tell if a placed decoration kept
            // the template's own position.
            o->transform().localPosition = {1, 2, 3};
            // Each quad gets a material of its own. With a shared one the last tint set would show
            // on every decoration and the checks of the tint cycle would mean nothing.
            o->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>());
            return o;
        });
        Resources::RegisterTemplate("Prefabs/coin", [](Scene& s, SceneObject* parent) {
            SceneObject* o = s.CreateObject("coin", parent);
            // This coin has no MeshRenderer, which Alpha reads through, so tests that look at a
            // coin's fading call RegisterRiderTemplates first.
            o->AddComponent<SphereCollider>();
            return o;
        });
        // Riders a cell across, as the game's are.
        SetRiderSizes({0.1f, 0.1f});
        // Made last, with the generators, templates and rider sizes already in place.
        grid = MakeSlime();
    }
    // Sizes, generator and cache are reached through free and static functions and outlive the
    // fixture, so they are put back here or the next test would inherit them.
    void TearDown() override {
        SetRiderSizes({});
        Resources::SetGenerator({});
        Resources::ClearCache();
        GridTest::TearDown();
    }

    // Every point's decoration (or coin) that reads as present, with its row.
    struct Placed {
        // A plain pointer, good only while the object lives. Tests that ask about a rider after
        // its removal copy it into a Ref, which then reads as empty.
        SceneObject* obj;
        int x, y;
    };
    // The list runs column by column, bottom row first within each, and not in placement order. As
    // long as no rider is added or removed, two calls give the same order, which lets a test match
    // riders by index.
    std::vector<Placed> Riding(bool coins) {
        std::vector<Placed> out;
        for (int x = 0; x < grid->PointsWidth(); ++x)
            for (int y = 0; y < grid->PointsHeight(); ++y) {
                auto p = grid->Point(x, y);
                // A point whose rider has been removed gives null here and is left out, so the
                // list holds live objects only.
                if (SceneObject* o = (coins ? p->m_objCoins : p->m_objEffect).get())
                    out.push_back({o, x, y});
            }
        return out;
    }
    static Color Tint(SceneObject* o) {
        return o->GetComponent<MeshRenderer>()->material()->GetColor("_TintColor");
    }
    // Returns a reference into the object's own material, so it is good only while the object
    // keeps that material. It is empty when no picture was set.
    static const TexturePtr& Picture(SceneObject* o) {
        return o->GetComponent<MeshRenderer>()->material()->mainTexture;
    }
    // Null when the scene has no such object. SetEffect hangs its riders under "Effect",
    // SetEffectAndHide and RandomEffect share "Effect1", and SetCoins uses "Coins".
    SceneObject* Holder(std::string_view name) { return scene.Find(name); }
    // A rider is strewn up to 0.28 of a cell off its point, 0.2 in front.
    ::testing::AssertionResult NearItsPoint(const Placed& p) {
        const Vec3 at = p.obj->transform().localPosition;
        const Vec3 point = grid->Point(p.x, p.y)->m_Position;
        // With a cell of 0.1 a rider may be 0.028 off its point either way. The last term only
        // absorbs float rounding.
        const float reach = 0.28f * grid->m_GridScale + 1e-5f;
        // Across and up the limit is the strewing reach; in depth a rider passes from 0.22 to 0.18
        // in front of its point.
        if (std::fabs(at.x - point.x) <= reach && std::fabs(at.y - point.y) <= reach &&
            std::fabs(at.z - (point.z - 0.2f)) <= 0.02f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "rider of [" << p.x << ", " << p.y << "] at " << at.x << ", " << at.y << ", "
               << at.z << "; its point at " << point.x << ", " << point.y << ", " << point.z;
    }
    // On a moving sheet: within the patch of the points around its own.
    ::testing::AssertionResult OnItsPatch(const Placed& p) {
        const Vec3 at = p.obj->transform().localPosition;
        // The bounds start inside out, so the first point looked at sets both of them.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        // Needs a point off the rim, or the neighbours at x - 1 and x + 1 would fall outside the
        // grid. Riders are placed only on such points.
        for (int x = p.x - 1; x <= p.x + 1; ++x)
            for (int y = p.y - 1; y <= p.y + 1; ++y) {
                const Vec3 q = grid->Point(x, y)->m_Position;
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
            }
        // A tenth of the patch's depth is allowed on both sides. For points from z 0 to 0.5 the
        // slack is 0.05, so with the rider's 0.2 in front it may lie from -0.25 to 0.35.
        const float slack = 0.1f * (hi.z - lo.z) + 1e-5f;
        if (at.x >= lo.x && at.x <= hi.x && at.y >= lo.y && at.y <= hi.y &&
            at.z >= lo.z - 0.2f - slack && at.z <= hi.z - 0.2f + slack)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "rider of [" << p.x << ", " << p.y << "] at " << at.x << ", " << at.y << ", "
               << at.z << " is off the patch around its point";
    }

    // The slime under test. Some tests point it at another one from MakeSlime, wired differently,
    // and the helpers above then read that one.
    VectorGrid* grid = nullptr;
};

// ---- material and texture ----

TEST_F(GridLooksTest, LookChangesGoToTheRenderersOwnMaterial) {
    grid->ChangeMaterial("food");
    MeshRenderer* r = grid->m_meshRenderer.get();
    ASSERT_TRUE(r->material());
    EXPECT_EQ(r->material()->shader, "food");
    // LoadMaterial hands out the shared original. If the renderer held that same object, a picture
    // put on this slime would show up on everything else using the material.
    EXPECT_NE(r->material(), Resources::LoadMaterial("Materials/food")) << "a copy";

    grid->ChangeTexture("3");
    ASSERT_TRUE(r->material()->mainTexture);
    EXPECT_EQ(r->material()->mainTexture->name, "Textures/3");
    EXPECT_FALSE(Resources::LoadMaterial("Materials/food")->mainTexture)
        << "the original is untouched";

    // The image has no pixels. Only the identity of the texture is compared, so its content does
    // not matter.
    auto picture = Texture::FromImage("asmr", Image{});
    grid->SetTexture(picture);
    EXPECT_EQ(r->material()->mainTexture, picture);

    // The fixture's generators refuse both names ending in none, so nothing is loaded. The slime
    // must then lose its old picture and material, not keep them.
    grid->ChangeTexture("none");
    EXPECT_FALSE(r->material()->mainTexture) << "an empty result is applied as it is";
    grid->ChangeMaterial("none");
    EXPECT_FALSE(r->material());
    grid->ChangeTexture("3");  // nothing to put it on: no crash
    grid->SetTexture(picture);
}

// ---- SetEffect ----

TEST_F(GridLooksTest, SetEffectDressesTheSlimeWithUpToFiftyDecorations) {
    // Moved off the origin first, so that a holder left at the default position would be noticed.
    grid->transform().localPosition = {0.5f, -1, 2};
    grid->SetEffect(2, true);
    SceneObject* holder = Holder("Effect");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->transform().position(), (Vec3{0.5f, -1, 2}));
    const auto riding = Riding(false);
    EXPECT_LE(holder->childCount(), 50);
    EXPECT_GT(holder->childCount(), 30) << "few of 50 random attempts collide on 144 points";
    // Riding gives one decoration per point, while the holder counts every child. A second
    // decoration put on a taken point would push the child count above the number of points found.
    EXPECT_EQ(riding.size(), size_t(holder->childCount())) << "each on a different point";
    for (const Placed& p : riding) {
        EXPECT_EQ(p.obj->parent(), holder);
        ASSERT_TRUE(Picture(p.obj));
        EXPECT_EQ(Picture(p.obj)->name, "Textures/effect2");
    }
    // Tints cycle through entries 1, 2, 0 in placement order.
    const Color entries[3] = {Parsed("#1E92E55A"), Parsed("#898A5E5A"), Parsed("#8910575A")};
    // Decoration 0 gets entry 1, decoration 1 entry 2, decoration 2 entry 0, and 3 starts over at
    // entry 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Tint(holder->GetChild(i)), entries[(i + 1) % 3]) << "decoration " << i;
}

// Riders are strewn by their points, not lined up on them: each set off it a
// little its own way, turned, decorations a little larger or smaller; they
// ride in front of the surface there whatever the template's placement, and
// keep their place by the point as the sheet moves.
TEST_F(GridLooksTest, RidersAreStrewnByTheirPointsAndRideInFrontOfTheSurface) {
    grid->SetEffect(0, true);
    grid->SetCoins(5, true);
    scene.Frame(0.02f);
    std::vector<Vec3> offsets;
    for (bool coins : {false, true}) {
        const auto riding = Riding(coins);
        ASSERT_GE(riding.size(), coins ? 3u : 30u);
        // Sets drop equal values, so riders that all shared one offset or turn would leave a
        // single entry, and the size tells how many differ.
        std::set<float> us, vs, turns, scales;
        for (const Placed& p : riding) {
            EXPECT_TRUE(NearItsPoint(p));
            const Vec3 at = p.obj->transform().localPosition;
            const Vec3 point = grid->Point(p.x, p.y)->m_Position;
            us.insert(at.x - point.x);
            vs.insert(at.y - point.y);
            turns.insert(p.obj->transform().rotation().z);
            scales.insert(p.obj->transform().localScale.x);
            // Collected over decorations first and then coins, in Riding's order. The comparison
            // after the pushes walks the riders the same way and relies on that.
            offsets.push_back(at - point);
        }
        // Two thirds, rounded down: 40 decorations need 26 different values, 5 coins need 3. A few
        // chance repeats are thus let through.
        const size_t most = riding.size() * 2 / 3;
        EXPECT_GE(us.size(), most) << (coins ? "coins" : "decorations") << " across";
        EXPECT_GE(vs.size(), most) << (coins ? "coins" : "decorations") << " up";
        EXPECT_GE(turns.size(), most) << (coins ? "coins" : "decorations") << " turned";
        if (coins)
            EXPECT_EQ(scales, std::set<float>{1.0f}) << "a coin keeps its collider's size";
        else
            EXPECT_GE(scales.size(), 5u) << "decorations vary in size";
    }
    grid->m_TouchGate.m_bDown = true;
    for (int i = 0; i < 8; ++i) {
        grid->AddGridForce({0, 0, 0}, {0.05f, 0.02f, 0}, -1, 0.5f, {}, false);
        scene.Frame(0.02f);
    }
    size_t k = 0;
    bool moved = false;
    for (bool coins : {false, true})
        for (const Placed& p : Riding(coins)) {
            // NearItsPoint would be too strict here, since a stretched sheet can carry a rider
            // further from its point than it was strewn at rest.
            EXPECT_TRUE(OnItsPatch(p)) << "pushed";
            const Vec3 offset =
                p.obj->transform().localPosition - grid->Point(p.x, p.y)->m_Position;
            // One rider whose depth against its point changed is enough. It shows that riders
            // follow the bent surface and not just a fixed offset from the point.
            moved = moved || offset.z != offsets[k].z;
            ++k;
        }
    EXPECT_TRUE(moved) << "the push dented the sheet under them";
}

// Whatever their size, riders' pictures lie on the sheet with a margin to
// its rim, however they were strewn.
TEST_F(GridLooksTest, RidersStayOnTheSheetClearOfItsRim) {
    const int w = grid->PointsWidth(), h = grid->PointsHeight();
    // Opposite corners of the sheet at rest, which serve as its left and lower and its right and
    // upper rim.
    const Vec3 low = grid->RestPosition(0, 0), high = grid->RestPosition(w - 1, h - 1);
    for (float size : {0.1f, 0.2f, 0.35f}) {
        SCOPED_TRACE(size);
        // Set before the riders are placed, because the placing has to take the size into account.
        // TearDown puts the sizes back.
        SetRiderSizes({size, size});
        grid->SetEffect(3, true);
        grid->SetCoins(5, true);
        scene.Frame(0.02f);
        int seen = 0;
        for (bool coins : {false, true})
            for (const Placed& p : Riding(coins)) {
                ++seen;
                const Vec3 c = p.obj->transform().localPosition;
                // Half the picture's width as drawn: size 0.2 at scale 1.1 reaches 0.11 from its
                // centre.
                const float half = 0.5f * size * p.obj->transform().localScale.x;
                // The smallest of the gaps to the four rims. A rider 0.3 from the left rim with a
                // half width of 0.11 has 0.19 left there, where size 0.2 asks for at least 0.02.
                const float room = std::min({c.x - half - low.x, high.x - c.x - half,
                                             c.y - half - low.y, high.y - c.y - half});
                EXPECT_GE(room, 0.1f * size) << "rider of [" << p.x << ", " << p.y << "]";
            }
        // At most five coins are placed, so a sixth rider proves that decorations were looked at
        // too.
        EXPECT_GT(seen, 5);
        // The removal takes effect at the end of the frame, so both calls are needed before the
        // next size starts on an empty sheet.
        grid->RemoveRiders(VectorGrid::Riders::All);
        scene.EndFrame();
    }
}

// Drawn, a decoration is its picture: the tint table's entry only shades it.
TEST_F(GridLooksTest, DecorationsShowTheirPictureShadedByTheirTint) {
    RegisterRiderTemplates();
    for (const char* name : {"Effect", "Effect1"}) {
        // Compared as a string_view because two const char pointers would compare addresses and
        // not text.
        if (name == std::string_view("Effect")) {
            grid->SetEffect(8, true);
        } else {
            // RandomEffect does nothing while a set from SetEffect exists, so the set has to be
            // gone, frame end included, before the drops.
            grid->DestroyEffect();
            scene.EndFrame();
            for (int i = 0; i < 3; ++i) grid->RandomEffect(8, 9, true);
        }
        SceneObject* holder = Holder(name);
        ASSERT_TRUE(holder && holder->childCount() > 3) << name;
        for (SceneObject* deco : holder->children()) {
            const Material* m = deco->GetComponent<MeshRenderer>()->material().get();
            ASSERT_TRUE(m);
            EXPECT_EQ(m->shader, "unlit") << "picture x _Color, nothing doubled";
            const Color c = m->GetColor("_Color");
            // An entry put on as it stands would fail: #1E92E55A has red 30/255, about 0.12, and
            // alpha 90/255, about 0.35. The shade must therefore be far lighter than the table's
            // colour.
            for (float channel : {c.r, c.g, c.b}) EXPECT_GT(channel, 0.86f) << name;
            EXPECT_GT(c.a, 0.9f) << name;
        }
    }
}

TEST_F(GridLooksTest, SetEffectWithANegativeIndexOnlyRemovesTheSet) {
    grid->SetEffect(2, true);
    const auto before = Riding(false);
    ASSERT_FALSE(before.empty());
    grid->SetEffect(-1, false);
    EXPECT_EQ(Riding(false).size(), before.size())
        << "references stay until the removal takes effect";
    scene.EndFrame();
    EXPECT_FALSE(Holder("Effect"));
    EXPECT_TRUE(Riding(false).empty()) << "they read as empty once the set is gone";
    scene.Frame(0.02f);  // and UpdateMesh skips them
}

TEST_F(GridLooksTest, ANewSetReplacesTheOldOneAndRevealedDecorationsStopFollowing) {
    std::vector<Ref<SceneObject>> revealed;
    // These go under "Effect1", which the SetEffect calls below leave alone while they replace
    // "Effect".
    grid->SetEffectAndHide(3, revealed, true);
    ASSERT_FALSE(revealed.empty());
    grid->SetEffect(1, true);
    // Held as a Ref so that it can still be asked after the set is removed; a plain pointer would
    // dangle.
    Ref<SceneObject> first = Holder("Effect");
    grid->SetEffect(2, true);
    scene.EndFrame();
    EXPECT_FALSE(first) << "the old set is removed";
    // No point may still refer to a decoration of the revealed set, whose picture is effect3.
    for (const Placed& p : Riding(false)) EXPECT_EQ(Picture(p.obj)->name, "Textures/effect2");
    ASSERT_TRUE(revealed[0]) << "decorations under Effect1 stay in the scene";
    // Taken before the sheet is pushed. The exact comparison at the end shows that no later frame
    // moved the decoration.
    const Vec3 where = revealed[0]->transform().localPosition;
    grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1, 0.5f, {}, false);
    grid->m_TouchGate.m_bDown = true;
    for (int i = 0; i < 5; ++i) scene.Frame(0.02f);
    bool rides = false;
    for (const Placed& p : Riding(false)) rides = rides || p.obj == revealed[0].get();
    EXPECT_FALSE(rides);
    EXPECT_EQ(revealed[0]->transform().localPosition, where);
}

// ---- SetEffectAndHide ----

TEST_F(GridLooksTest, SetEffectAndHideListsItsDecorationsInPlacementOrder) {
    std::vector<Ref<SceneObject>> generated;
    grid->SetEffectAndHide(5, generated, true);
    SceneObject* holder = Holder("Effect1");
    ASSERT_TRUE(holder);
    EXPECT_FALSE(Holder("Effect"));
    ASSERT_EQ(generated.size(), size_t(holder->childCount()));
    ASSERT_LE(generated.size(), 50u);
    const Color entries[3] = {Parsed("#1E92E55A"), Parsed("#898A5E5A"), Parsed("#8910575A")};
    for (size_t i = 0; i < generated.size(); ++i) {
        // The list and the holder's children run in the same order, so a caller can reveal them by
        // index as they were placed.
        EXPECT_EQ(generated[i].get(), holder->GetChild(int(i)));
        EXPECT_TRUE(generated[i]->activeSelf()) << "hiding them is the caller's job";
        EXPECT_EQ(Picture(generated[i].get())->name, "Textures/effect5");
        EXPECT_EQ(Tint(generated[i].get()), entries[(i + 1) % 3]);
    }
}

TEST_F(GridLooksTest, SetEffectAndHideWithANegativeIndexOnlyRemovesTheRevealedSet) {
    grid->SetEffect(1, true);
    // The second list is passed to the call that places nothing and must come back empty.
    std::vector<Ref<SceneObject>> revealed, none;
    grid->SetEffectAndHide(2, revealed, true);
    ASSERT_TRUE(Holder("Effect1"));
    ASSERT_FALSE(revealed.empty());
    grid->SetEffectAndHide(-1, none, true);
    scene.EndFrame();
    EXPECT_FALSE(Holder("Effect1"));
    // The caller's references go empty along with the removed decorations, so an old list does not
    // keep them alive.
    for (const auto& r : revealed) EXPECT_FALSE(r);
    EXPECT_TRUE(none.empty());
    ASSERT_TRUE(Holder("Effect")) << "the set stays";
    EXPECT_GT(Holder("Effect")->childCount(), 0);
}

// ---- RandomEffect ----

TEST_F(GridLooksTest, RandomEffectAddsToAnExistingHolderWhereItIs) {
    grid->RandomEffect(3, 4, true);
    SceneObject* holder = Holder("Effect1");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->transform().position(), (Vec3{0, 0, 0})) << "made at the slime";
    const int first = holder->childCount();
    ASSERT_GT(first, 0);
    // The slime moves away from the existing holder, so that a holder being moved along or made
    // anew would show.
    grid->transform().localPosition = {1, 2, 0};
    grid->RandomEffect(3, 4, true);
    EXPECT_EQ(Holder("Effect1"), holder);
    EXPECT_EQ(holder->transform().position(), (Vec3{0, 0, 0})) << "left where it was";
    EXPECT_GT(holder->childCount(), first);

    grid->DestroyEffect();
    scene.EndFrame();
    grid->RandomEffect(3, 4, true);
    ASSERT_TRUE(Holder("Effect1"));
    EXPECT_EQ(Holder("Effect1")->transform().position(), (Vec3{1, 2, 0}))
        << "a new one at the slime";
}

TEST_F(GridLooksTest, RandomEffectDoesNothingWhileAnEffectSetExists) {
    grid->SetEffect(1, true);
    const auto riding = Riding(false);
    // Marker values that a working call would overwrite: it leaves the colour index at its
    // placement count modulo 4 and the row limit at 0 for the full sheet. Finding both intact
    // shows that the call returned before touching any state.
    grid->nColorIndex = 77;
    grid->nLimitYTop = 88;
    grid->RandomEffect(4, 9, true);
    EXPECT_EQ(grid->nColorIndex, 77);
    EXPECT_EQ(grid->nLimitYTop, 88);
    EXPECT_FALSE(Holder("Effect1"));
    EXPECT_TRUE(DDOLLists::EffectList().empty());
    EXPECT_EQ(Riding(false).size(), riding.size());
}

TEST_F(GridLooksTest, RandomEffectStopsOnlyAtExactlyFiftyDecorations) {
    // Plain objects are enough to fill the holder, since the limit looks at the number of children
    // and not at what they are.
    SceneObject* holder = scene.CreateObject("Effect1");
    for (int i = 0; i < 50; ++i) scene.CreateObject("old", holder);
    grid->RandomEffect(4, 5, true);
    EXPECT_EQ(holder->childCount(), 50);
    EXPECT_TRUE(DDOLLists::EffectList().empty());

    // The child is counted until the frame ends, so EndFrame must run for the holder to drop to
    // 49.
    scene.Remove(holder->GetChild(0));
    scene.EndFrame();
    ASSERT_EQ(holder->childCount(), 49);
    grid->RandomEffect(4, 5, true);
    // From 49, up to five attempts end between 50 and 54. More than 50 is needed here so that the
    // next call starts beyond the limit and not on it.
    const int after = holder->childCount();
    EXPECT_GT(after, 50);
    EXPECT_LE(after, 54);
    // The list holds only what RandomEffect itself placed: a count of 53 means 4 entries, and the
    // hand-made children are not among them.
    EXPECT_EQ(DDOLLists::EffectList().size(), size_t(after - 49));
    grid->RandomEffect(4, 5, true);
    EXPECT_GT(holder->childCount(), after) << "past 50 the holder keeps taking decorations";
    EXPECT_EQ(grid->nLimitYTop, 0);
}

TEST_F(GridLooksTest, RandomEffectTintsCycleFromEntryOneWithEveryCall) {
    const Color entries[4] = {Parsed("#1E92E55A"), Parsed("#898A5E5A"), Parsed("#8910575A"),
                              Parsed("#9550CF5A")};
    grid->RandomEffect(6, 6, true);
    SceneObject* holder = Holder("Effect1");
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->childCount(), 6) << "six free points are hit with this seed";
    for (int i = 0; i < 6; ++i) {
        // Over four entries the six decorations get 1, 2, 3, 0, 1, 2.
        EXPECT_EQ(Tint(holder->GetChild(i)), entries[(i + 1) % 4]) << i;
        EXPECT_EQ(DDOLLists::EffectList()[size_t(i)].get(), holder->GetChild(i));
        EXPECT_EQ(Picture(holder->GetChild(i))->name, "Textures/effect6");
    }
    EXPECT_EQ(grid->nColorIndex, 6 % 4);
    grid->RandomEffect(6, 1, true);
    ASSERT_EQ(holder->childCount(), 7);
    // Carrying on from the index left by the six before would have given entry 3.
    EXPECT_EQ(Tint(holder->GetChild(6)), entries[1]) << "each call starts afresh";
}

TEST_F(GridLooksTest, RandomEffectWithANegativeIndexCreatesNoHolder) {
    grid->RandomEffect(-1, 5, true);
    EXPECT_FALSE(Holder("Effect1"));
    // A count of zero still makes the holder, unlike a negative number. The number is turned down
    // before the holder is made.
    grid->RandomEffect(2, 0, true);
    ASSERT_TRUE(Holder("Effect1"));
    EXPECT_EQ(Holder("Effect1")->childCount(), 0);
}

// A decoration number with no picture applies nothing, on every path: the
// set and the revealed set are taken off as for a negative number, and no
// holder is made for random drops.
TEST_F(GridLooksTest, DecorationNumbersWithNoPicturePlaceNothing) {
    // From the first number past the last picture up to the largest int, where even adding one to
    // it would overflow.
    for (int n : {32, 33, 1000, INT_MAX}) {
        SCOPED_TRACE(n);
        std::vector<Ref<SceneObject>> revealed;
        // Both sets are put on afresh each round, so that the bad number has something to take
        // off.
        grid->SetEffect(1, true);
        grid->SetEffectAndHide(1, revealed, true);
        ASSERT_FALSE(revealed.empty());
        grid->SetEffect(n, true);
        scene.EndFrame();
        EXPECT_FALSE(Holder("Effect"));
        grid->SetEffectAndHide(n, revealed, true);
        scene.EndFrame();
        EXPECT_FALSE(Holder("Effect1"));
        // Whether the call emptied the list or left the old entries in it, none may still lead to
        // a live decoration.
        for (const auto& r : revealed) EXPECT_FALSE(r);
        // No set exists by now that could stop the call, so a missing holder can only be due to
        // the number.
        grid->RandomEffect(n, 9, true);
        EXPECT_FALSE(Holder("Effect1"));
        EXPECT_TRUE(Riding(false).empty());
        EXPECT_TRUE(DDOLLists::EffectList().empty());
    }
    grid->RandomEffect(31, 9, true);  // the last number with a picture
    ASSERT_TRUE(Holder("Effect1"));
    ASSERT_FALSE(Riding(false).empty());
    EXPECT_EQ(Picture(Riding(false)[0].obj)->name, "Textures/effect31");
}

// ---- SetCoins ----

static float Alpha(SceneObject* o) {
    return o->GetComponent<MeshRenderer>()->material()->GetColor("_Color").a;
}

// A new group takes over the points; the group before rides on, whole for
// four seconds, fading over the fifth, and is then taken off.
TEST_F(GridLooksTest, SetCoinsTwiceTheFirstGroupRidesOnThenFadesAndGoes) {
    RegisterRiderTemplates();  // coins with a material to fade
    grid->m_TouchGate.m_bDown = true;
    grid->SetCoins(3, false);
    SceneObject* holder = Holder("Coins");
    ASSERT_TRUE(holder);
    // Kept as Refs because these coins are to be deleted during the test.
    std::vector<Ref<SceneObject>> first;
    for (const Placed& p : Riding(true)) first.emplace_back(p.obj);
    ASSERT_FALSE(first.empty());
    ASSERT_LE(first.size(), 3u);
    scene.Frame(0.02f);

    grid->SetCoins(3, false);
    EXPECT_EQ(Holder("Coins"), holder) << "the holder is reused";
    const auto second = Riding(true);
    ASSERT_FALSE(second.empty());
    for (const Placed& s : second)
        for (const auto& f : first) EXPECT_NE(s.obj, f.get()) << "no point keeps an old coin";
    // Pushes before every frame, so the sheet keeps moving and a coin that no longer rides would
    // be left behind.
    auto pushed = [&](float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) {
            grid->AddGridForce({0, 0, 0}, {-0.05f, 0.02f, 0}, -1, 0.5f, {}, false);
            scene.Frame(0.02f);
        }
    };
    pushed(1);
    const Vec3 was = first[0]->transform().localPosition;
    // About 3.9 seconds after the second group came, just short of the start of the fade.
    pushed(2.9f);
    EXPECT_NE(first[0]->transform().localPosition, was) << "it rides the moving sheet";
    for (const auto& f : first) EXPECT_EQ(Alpha(f.get()), 1.0f) << "whole for four seconds";
    // Now at about 4.5 seconds, halfway through the fade, where the alpha should be near 0.5. The
    // wide bounds allow for the length of a frame.
    pushed(0.6f);
    for (const auto& f : first) {
        ASSERT_TRUE(f);
        EXPECT_GT(Alpha(f.get()), 0.2f);
        EXPECT_LT(Alpha(f.get()), 0.8f) << "fading";
    }
    // Brings the age to about five seconds. EndFrame then carries out a removal still pending.
    pushed(0.5f);
    scene.EndFrame();
    for (const auto& f : first) EXPECT_FALSE(f) << "taken off after five";
    for (const Placed& s : second) {
        EXPECT_EQ(Alpha(s.obj), 1.0f) << "the riding group stays";
        EXPECT_TRUE(OnItsPatch(s));
        EXPECT_TRUE(s.obj->GetComponent<SphereCollider>());
    }
    // The shared holder is left with the second group alone.
    EXPECT_EQ(holder->childCount(), int(second.size()));
}

// However fast groups come, and with no clock at all, the coins in the scene
// stay bounded: the newest group and at most ten of the ones before.
TEST_F(GridLooksTest, CoinsInTheSceneStayBoundedWhateverTheClock) {
    for (bool clock : {true, false}) {
        SCOPED_TRACE(clock ? "engine clock" : "no clock");
        grid = MakeSlime([clock](VectorGrid& g) {
            // Without a clock the age of a group cannot be told, so only the count is left to
            // limit the coins.
            if (!clock) g.m_Surroundings.now = nullptr;
        });
        for (int group = 0; group < 200; ++group) {
            grid->SetCoins(5, true);
            // At half a second per group about ten groups are younger than five seconds, up to 50
            // coins. The fade alone would not keep within the bound of 15, so the count has to act
            // with a clock as well.
            scene.Frame(clock ? 0.5f : 0.02f);
            SceneObject* holder = Holder("Coins");
            ASSERT_TRUE(holder);
            ASSERT_LE(holder->childCount(), 5 + VectorGrid::kMaxLeftCoins) << "group " << group;
        }
        // Clears the holder, so that the next round counts only its own coins.
        grid->RemoveRiders(VectorGrid::Riders::Coins);
        scene.EndFrame();
    }
}

// A coin of an earlier group picked while it fades flies to the counter whole.
TEST_F(GridLooksTest, ALeftCoinBeingPickedFliesOnWhole) {
    RegisterRiderTemplates();
    grid->SetCoins(1, true);
    // With no coin placed, at() throws and fails the test here instead of reading past the end.
    Ref<SceneObject> coin = Riding(true).at(0).obj;
    scene.Frame(0.02f);
    // The second group turns the first coin into a left one and starts its countdown.
    grid->SetCoins(1, true);
    for (float t = 0; t < 4.5f; t += 0.02f) scene.Frame(0.02f);
    ASSERT_TRUE(coin);
    ASSERT_LT(Alpha(coin.get()), 1.0f);
    scene.MoveTo(coin.get(), {-8.9f, 3.9f, -0.17f}, 0.8f);
    // By the end the coin is about 5.3 seconds past its replacement. A left coin that was not
    // being picked would already have been removed.
    for (float t = 0; t < 0.78f; t += 0.02f) {
        scene.Frame(0.02f);
        ASSERT_TRUE(coin) << "still flying at " << t;
    }
    EXPECT_EQ(Alpha(coin.get()), 1.0f);
    EXPECT_NEAR(coin->transform().position().x, -8.9f, 0.3f);
}

TEST_F(GridLooksTest, CoinHolderFollowsTheSlimeAndAPickedCoinReadsEmpty) {
    grid->SetCoins(2, true);
    SceneObject* holder = Holder("Coins");
    grid->transform().localPosition = {0, 3, 0};
    // Asking for no coins still brings the holder to the slime, whereas RandomEffect leaves an
    // existing holder in place.
    grid->SetCoins(0, true);
    EXPECT_EQ(holder->transform().position(), (Vec3{0, 3, 0}));

    grid->SetCoins(4, true);
    auto coins = Riding(true);
    ASSERT_FALSE(coins.empty());
    scene.Remove(coins[0].obj);  // picked up
    scene.EndFrame();
    EXPECT_FALSE(grid->Point(coins[0].x, coins[0].y)->m_objCoins);
    // One more frame with a point whose coin is gone; the update has to pass over it.
    scene.Frame(0.02f);
}

// ---- where riders may go ----

// The driver says which spots show whole and clear of the controls (here: the
// upper right of the slime); every path places only there, spread at random
// over what is left.
TEST_F(GridLooksTest, RidersGoOnlyWhereTheDriverLetsThem) {
    grid->transform().localPosition = {0.5f, -1, 2};
    std::vector<float> sizes;
    std::vector<size_t> offered;
    grid->m_RiderSpots = [&](std::span<const Vec3> spots, float size, std::span<uint8_t> fits) {
        sizes.push_back(size);
        offered.push_back(spots.size());
        ASSERT_EQ(fits.size(), spots.size());
        for (size_t i = 0; i < spots.size(); ++i) {
            // Where the rider hangs on its point at rest: 0.2 in front.
            ASSERT_NEAR(spots[i].z, 1.8f, 1e-6f);
            // The answers arrive preset to 1, so a driver writes only where it refuses a spot, and
            // one that writes nothing lets them all through.
            EXPECT_EQ(fits[i], 1);
            // Spots come in scene coordinates, so the slime's place (0.5, -1) is taken off first.
            // The result is the same condition that allowed() applies to the rest position.
            fits[i] = spots[i].x - 0.5f > 0 && spots[i].y + 1 > 0.15f;
        }
    };
    // Judged by the rest position, as the driver was asked, and not by where the strewn rider
    // ended up.
    auto allowed = [&](const Placed& p) {
        const Vec3 rest = grid->RestPosition(p.x, p.y);
        return rest.x > 0 && rest.y > 0.15f;
    };
    auto check = [&](bool coins, const char* what) {
        const auto riding = Riding(coins);
        ASSERT_GE(riding.size(), 2u) << what;
        std::set<int> columns, rows;
        for (const Placed& p : riding) {
            EXPECT_TRUE(allowed(p)) << what << " on " << p.x << "," << p.y;
            columns.insert(p.x);
            rows.insert(p.y);
        }
        EXPECT_GT(columns.size(), 1u) << what << ": still drawn at random";
        EXPECT_GT(rows.size(), 1u) << what << ": still drawn at random";
    };
    const RiderSizes size = GetRiderSizes();
    grid->SetEffect(1, true);
    check(false, "SetEffect");
    std::vector<Ref<SceneObject>> revealed;
    grid->SetEffectAndHide(2, revealed, true);
    check(false, "SetEffectAndHide");
    // The set must be gone or the RandomEffect calls below would do nothing.
    grid->DestroyEffect();
    scene.EndFrame();
    for (int i = 0; i < 4; ++i) grid->RandomEffect(3, 9, true);
    check(false, "RandomEffect");
    grid->SetCoins(5, false);
    grid->SetCoins(5, false);  // the first call's coins stop riding
    for (int i = 0; i < 3; ++i) grid->SetCoins(5, false);
    check(true, "SetCoins");
    const int w = grid->PointsWidth(), h = grid->PointsHeight();
    // The judged size covers the picture wherever it is strewn.
    ASSERT_EQ(sizes.size(), 11u);
    // The driver is asked once per placing call: one SetEffect, one SetEffectAndHide and four
    // RandomEffect calls make the first six, five SetCoins calls the rest. With riders of 0.1 it
    // must be told more than 0.14.
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_GT(sizes[i], (i < 6 ? size.effect : size.coin) * 1.4f) << i;
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), size_t((w - 2) * (h - 2))) << "fFull: every point off the rim";
    // With 16 rows the last call offers 16 - 1 - 5 = 10 of them, rows 5 to 14, against 14 rows
    // when the whole sheet is open.
    EXPECT_EQ(offered.back(), size_t((w - 2) * (h - 1 - h / 3))) << "nor the bottom third";
}

TEST_F(GridLooksTest, WithNoSpotLeftNothingIsPlaced) {
    grid->m_RiderSpots = [](std::span<const Vec3>, float, std::span<uint8_t> fits) {
        for (uint8_t& f : fits) f = 0;
    };
    std::vector<Ref<SceneObject>> revealed;
    grid->SetEffect(1, true);
    grid->SetEffectAndHide(2, revealed, true);
    grid->RandomEffect(3, 9, true);
    grid->SetCoins(5, true);
    EXPECT_TRUE(Riding(false).empty());
    EXPECT_TRUE(Riding(true).empty());
    EXPECT_TRUE(revealed.empty());
    // Holders appear even though no spot was allowed. This differs from a number with no picture,
    // which makes none.
    for (const char* holder : {"Effect", "Effect1", "Coins"}) {
        ASSERT_TRUE(Holder(holder)) << holder << " is made as before";
        EXPECT_EQ(Holder(holder)->childCount(), 0) << holder;
    }
}

// A driver that lets every spot through changes nothing: the same riders on
// the same points, strewn the same way.
TEST_F(GridLooksTest, ADriverThatLetsEverythingThroughChangesNothing) {
    auto placed = [&](bool driver) {
        grid = MakeSlime([driver](VectorGrid& g) {
            if (driver) g.m_RiderSpots = [](std::span<const Vec3>, float, std::span<uint8_t>) {};
        });
        // Seeded after the slime is made, so both runs place their riders from the same state
        // whatever making it drew.
        Random::Seed(11);
        grid->SetEffect(2, false);
        grid->SetCoins(5, true);
        scene.Frame(0.02f);
        std::vector<std::pair<Vec3, Quat>> at;
        for (bool coins : {false, true})
            for (const Placed& p : Riding(coins))
                at.emplace_back(p.obj->transform().localPosition, p.obj->transform().rotation());
        return at;
    };
    const auto plain = placed(false);
    ASSERT_GT(plain.size(), 20u);
    // Places and turns must match exactly, so asking the driver may not draw a random number or
    // change the order of the draws.
    EXPECT_EQ(placed(true), plain);
}

// Riders are placed by the generator the slime is handed, or by its own:
// reseeding the engine's in between changes nothing (it does when the
// engine's is the one handed in).
TEST_F(GridLooksTest, RidersDrawFromTheSlimesSourceNotTheEngines) {
    auto dressed = [&](uint64_t engineSeed, const std::function<void(VectorGrid&)>& wire) {
        grid = MakeSlime(wire);
        Random::Seed(engineSeed);
        grid->SetEffect(2, true);
        std::set<std::pair<int, int>> at;
        for (const Placed& p : Riding(false)) at.emplace(p.x, p.y);
        return at;
    };
    // The control case: wired as the fixture does it, the slime draws from the engine, so two
    // seeds give different points. Without this the equalities below would prove little.
    ASSERT_NE(dressed(1, {}), dressed(2, {}));
    auto handed = [](VectorGrid& g) {
        // Each slime gets a new generator in the same starting state, and the lambda is mutable
        // because drawing advances it. The range excludes hi: 3 and 10 give 3 to 9. It needs hi
        // above lo, or the modulo would be by zero.
        g.m_Surroundings.range = [rng = std::minstd_rand(5)](int lo, int hi) mutable {
            return lo + int(rng() % unsigned(hi - lo));
        };
    };
    // Clears whatever MakeSlime handed in, which leaves the slime to its own source. That source
    // has to start the same way for every slime.
    auto own = [](VectorGrid& g) { g.m_Surroundings = {}; };
    EXPECT_EQ(dressed(1, handed), dressed(2, handed));
    EXPECT_EQ(dressed(1, own), dressed(2, own));
}

// An answer outside the asked range counts as its start: the first spot.
TEST_F(GridLooksTest, AGeneratorThatStraysPlacesOnTheFirstSpot) {
    for (int past : {0, -1}) {
        // Returns hi, one past the last permitted value, in the first round and lo - 1 in the
        // second.
        grid->m_Surroundings.range = [past](int lo, int hi) { return past == 0 ? hi : lo - 1; };
        grid->SetEffect(2, true);
        const std::vector<Placed> riding = Riding(false);
        // Each attempt lands on the same spot, and after the first it is taken, so a single
        // decoration remains.
        ASSERT_EQ(riding.size(), 1u) << past;
        EXPECT_EQ(riding[0].x, 1) << "the first point off the rim";
        EXPECT_EQ(riding[0].y, 1);
    }
}

// fFull false keeps the bottom third (rows 0 to 4 of 16) free.
TEST_F(GridLooksTest, WithoutFullTheBottomThirdStaysFree) {
    std::vector<Ref<SceneObject>> generated;
    // Placement is random, so several rounds give a rider in a forbidden row more chances to turn
    // up.
    for (int round = 0; round < 4; ++round) {
        grid->SetEffect(1, false);
        for (const Placed& p : Riding(false)) EXPECT_GE(p.y, 5);
        grid->SetEffectAndHide(1, generated, false);
        for (const Placed& p : Riding(false)) EXPECT_GE(p.y, 5);
        // Takes off both sets, since the one from SetEffect would keep RandomEffect from placing
        // anything.
        grid->DestroyEffect();
        scene.EndFrame();
        for (int i = 0; i < 10; ++i) grid->RandomEffect(1, 9, false);
        // A third of 16 rows in integer division is 5, the first row that may be used.
        EXPECT_EQ(grid->nLimitYTop, 5);
        for (const Placed& p : Riding(false)) EXPECT_GE(p.y, 5);
        grid->SetCoins(40, false);
        for (const Placed& p : Riding(true)) EXPECT_GE(p.y, 5);
        grid->DestroyEffect();
        scene.EndFrame();
    }
    // DestroyEffect leaves coins alone, so those of the last round are still on their points here.
    bool rowFive = false;
    for (const Placed& p : Riding(true)) rowFive = rowFive || p.y == 5;
    EXPECT_TRUE(rowFive) << "row 5 itself may receive coins";
}

TEST_F(GridLooksTest, DestroyEffectRemovesBothDecorationHolders) {
    std::vector<Ref<SceneObject>> generated;
    grid->SetEffectAndHide(1, generated, true);
    // Ends the frame between the two placings, so that both holders are settled in the scene
    // before they are removed together.
    scene.EndFrame();
    grid->SetEffect(2, true);
    grid->SetCoins(3, true);
    grid->DestroyEffect();
    scene.EndFrame();
    EXPECT_FALSE(Holder("Effect"));
    EXPECT_FALSE(Holder("Effect1"));
    EXPECT_TRUE(Holder("Coins"));
    EXPECT_TRUE(Riding(false).empty());
    EXPECT_FALSE(Riding(true).empty());
    // The points' references to decorations are empty now, and the update must get through a frame
    // with them.
    scene.Frame(0.02f);
}

// Screens clear, hide and count riders by kind, never by holder name.
TEST_F(GridLooksTest, RidersAreRemovedHiddenCountedAndMovedByKind) {
    using R = VectorGrid::Riders;
    // Puts on one holder of each kind: "Effect" for Decorations, "Effect1" for Loose and "Coins".
    // The frame end completes any removals these calls started.
    auto dress = [&] {
        std::vector<Ref<SceneObject>> generated;
        grid->SetEffect(2, true);
        grid->SetEffectAndHide(1, generated, true);
        grid->SetCoins(3, true);
        scene.EndFrame();
    };
    struct Case {
        R removed;
        bool decorations, loose, coins;  // still there
    } cases[] = {
        {R::Decorations, false, true, true}, {R::Loose, true, false, true},
        {R::Coins, true, true, false},       {R::AllDecorations, false, false, true},
        {R::All, false, false, false},
    };
    for (const Case& c : cases) {
        dress();
        grid->RemoveRiders(c.removed);
        // Asked before the frame ends, while the removal is still pending.
        EXPECT_EQ(grid->CountRiders(c.removed), 0) << "being removed counts as gone";
        scene.EndFrame();
        EXPECT_EQ(bool(Holder("Effect")), c.decorations) << int(c.removed);
        EXPECT_EQ(bool(Holder("Effect1")), c.loose) << int(c.removed);
        EXPECT_EQ(bool(Holder("Coins")), c.coins) << int(c.removed);
        // Takes off what the case left standing, so the next one starts from a bare slime.
        grid->RemoveRiders(R::All);
        scene.EndFrame();
    }

    dress();
    const int coins = grid->CountRiders(R::Coins);
    ASSERT_GT(coins, 0);
    EXPECT_EQ(grid->CountRiders(R::All),
              coins + grid->CountRiders(R::Decorations) + grid->CountRiders(R::Loose));
    SceneObject* coinSet = Holder("Coins");
    ASSERT_TRUE(coinSet);
    // Hiding the holder alone is enough to hide its coins from the count. They stay in place and
    // are counted again once it is active.
    coinSet->SetActive(false);
    EXPECT_EQ(grid->CountRiders(R::Coins), 0) << "hidden coins are not counted as shown";
    coinSet->SetActive(true);
    EXPECT_EQ(grid->CountRiders(R::Coins), coins);

    // Moving the slime carries every holder by the same step.
    const Vec3 was = Holder("Coins")->transform().position();
    const Vec3 step{1.5f, -2, 0};
    grid->MoveTo(grid->transform().position() + step);
    for (const char* name : {"Effect", "Effect1", "Coins"}) {
        const Vec3 now = Holder(name)->transform().position();
        EXPECT_NEAR(now.x - was.x, step.x, 1e-5f) << name;
        EXPECT_NEAR(now.y - was.y, step.y, 1e-5f) << name;
    }
    scene.Frame(0.02f);
}

// A holder removed earlier in the same frame is gone for these operations.
TEST_F(GridLooksTest, AHolderBeingRemovedIsNotReused) {
    grid->SetCoins(3, true);
    // The holder is marked for removal but the frame has not ended. Reusing it would let the new
    // coins be deleted along with it.
    scene.Remove(Holder("Coins"));
    grid->SetCoins(3, true);
    scene.EndFrame();
    ASSERT_TRUE(Holder("Coins"));
    EXPECT_FALSE(Riding(true).empty()) << "the new coins survive the end of the frame";

    grid->SetEffect(1, true);
    // Likewise, a set that is on its way out must no longer stop RandomEffect in the same frame.
    grid->DestroyEffect();
    grid->RandomEffect(2, 3, true);
    scene.EndFrame();
    EXPECT_TRUE(Holder("Effect1"));
    EXPECT_FALSE(Riding(false).empty());
}

TEST_F(GridLooksTest, MissingTemplatesPlaceNothing) {
    Resources::ClearTemplates();
    std::vector<Ref<SceneObject>> generated;
    grid->SetEffect(1, true);
    grid->SetEffectAndHide(1, generated, true);
    grid->RandomEffect(1, 5, true);
    grid->SetCoins(5, true);
    EXPECT_TRUE(Riding(false).empty());
    EXPECT_TRUE(Riding(true).empty());
    EXPECT_TRUE(generated.empty());
    // The holder is made even when no decoration can be created for it, so reading its child count
    // is valid here.
    EXPECT_EQ(Holder("Effect")->childCount(), 0);
    scene.Frame(0.02f);
}

}  // namespace
