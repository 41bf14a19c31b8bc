// The coin pick-up ray: through a coin's screen position it hits that coin,
// beside it nothing, on phones of any shape.
#include <gtest/gtest.h>

#include "grid/riders.h"
#include "platform/render.h"
#include "platform/time.h"

namespace {

struct Screen3 {
    int w, h;
};
// Width over height runs from about 0.46 (1080x2340) to 0.75 (1536x2048), so a ray that is right
// for only one aspect ratio fails on another.
constexpr Screen3 kScreens[] = {{1080, 1920}, {1080, 2340}, {1536, 2048}};

Camera* AddCamera(Scene& s) {
    SceneObject* o = s.CreateObject("Main Camera");
    // Ten units in front of the z = 0 plane. The 9.8 in the miss test is this distance less the
    // coin's 0.2, so the two must change together.
    o->transform().localPosition = {0, 0, -10};
    return o->AddComponent<Camera>();
}

// The screen point of a world point, and the ray the touch there casts.
Ray RayThrough(const Camera& cam, Vec3 world, Vec2 screenOffset = {}) {
    Vec3 p = cam.WorldToScreenPoint(world);
    return cam.ScreenPointToRay(Vec2(p.x, p.y) + screenOffset);
}

TEST(RaycastTest, ARayThroughACoinsScreenPositionHitsThatCoin) {
    const Vec3 places[] = {
        {0, 0, -0.2f}, {2.3f, 4.1f, -0.2f}, {-2.6f, -4.9f, 0.8f}, {1.5f, -3.0f, 1.9f}};
    for (Screen3 sc : kScreens) {
        Screen::SetSize(sc.w, sc.h);
        Scene s;
        Camera* cam = AddCamera(s);
        SceneObject* holder = s.CreateObject("Coins");
        std::vector<SceneObject*> coins;
        for (Vec3 p : places) {
            SceneObject* c = s.Spawn(MakeCoin, holder);
            c->transform().localPosition = p;
            coins.push_back(c);
        }
        // Runs only once all four coins are in the scene, so each ray has three wrong coins it
        // could report.
        for (size_t i = 0; i < coins.size(); ++i) {
            RaycastHit hit;
            ASSERT_TRUE(
                Physics::Raycast(RayThrough(*cam, coins[i]->transform().position()), 100, hit))
                << sc.w << "x" << sc.h << " coin " << i;
            EXPECT_EQ(hit.object, coins[i]);
            EXPECT_NE(hit.object->name().find("coin"), std::string::npos);
            // The ray aims at the centre and meets the sphere one radius earlier: for the first
            // coin that is 9.8 less half the coin size.
            EXPECT_NEAR(
                hit.distance,
                Vec3::Distance(cam->transform().position(), coins[i]->transform().position()) -
                    GetRiderSizes().coin * 0.5f,
                0.01f);
        }
    }
}

TEST(RaycastTest, ARayThatMissesHitsNothing) {
    for (Screen3 sc : kScreens) {
        Screen::SetSize(sc.w, sc.h);
        Scene s;
        Camera* cam = AddCamera(s);
        SceneObject* coin = s.Spawn(MakeCoin, nullptr);
        coin->transform().localPosition = {1, 2, -0.2f};
        // Just past the rim in every direction (pixels per world unit at the coin's depth).
        float pxPerUnit = float(sc.h) / (2 * 9.8f * std::tan(30 * 3.14159265f / 180));
        // On the 1920 pixel high screen a unit is about 170 pixels (1920 / 11.32); the factor 1.1
        // puts the ray a tenth of a radius outside the rim.
        float r = GetRiderSizes().coin * 0.5f * pxPerUnit * 1.1f;
        for (Vec2 off : {Vec2{r, 0}, Vec2{-r, 0}, Vec2{0, r}, Vec2{0, -r}}) {
            // Fresh for each direction, so the null check below can't be affected by an earlier
            // ray.
            RaycastHit hit;
            EXPECT_FALSE(
                Physics::Raycast(RayThrough(*cam, coin->transform().position(), off), 100, hit));
            EXPECT_EQ(hit.object, nullptr);
        }
        RaycastHit inside;
        // r already holds the factor 1.1, so 0.8 of it lies at 0.88 of the radius, still on the
        // coin.
        EXPECT_TRUE(Physics::Raycast(RayThrough(*cam, coin->transform().position(), {r * 0.8f, 0}),
                                     100, inside));
    }
}

TEST(RaycastTest, OnlyTheNearestActiveCoinWithinReachCounts) {
    Screen::SetSize(1080, 1920);
    enum What {
        Both,
        NearDisabled,
        NearHidden,
        TooShort
    } whats[] = {Both, NearDisabled, NearHidden, TooShort};
    for (What w : whats) {
        Scene s;
        Camera* cam = AddCamera(s);
        SceneObject* nearCoin = s.Spawn(MakeCoin, nullptr);
        SceneObject* farCoin = s.Spawn(MakeCoin, nullptr);
        nearCoin->transform().localPosition = {0.5f, 0.5f, -2};
        // On the same line of sight, farther away.
        farCoin->transform().localPosition =
            Vec3{0.5f, 0.5f, -2} + (Vec3{0.5f, 0.5f, -2} - Vec3{0, 0, -10}) * 0.5f;
        // With its collider off or the whole object hidden, the near coin must let the ray through
        // to the far one.
        if (w == NearDisabled) nearCoin->GetComponent<SphereCollider>()->SetEnabled(false);
        if (w == NearHidden) nearCoin->SetActive(false);
        RaycastHit hit;
        // The near coin's centre is about 8.03 units from the camera, so a reach of 7 ends before
        // its surface while the radius stays below 1.03.
        bool got = Physics::Raycast(RayThrough(*cam, nearCoin->transform().position()),
                                    w == TooShort ? 7.0f : 100.0f, hit);
        if (w == TooShort) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got) << int(w);
        EXPECT_EQ(hit.object, w == Both ? nearCoin : farCoin) << int(w);
    }
}

}  // namespace
