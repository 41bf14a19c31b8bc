// The finds a touch goes through walk the hierarchy without allocating, in a
// scene the size of a busy screen.
#include <gtest/gtest.h>

#include <string>

#include "alloc_counter.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace {
struct Marker : Component {};
struct Tucked : Component {};  // only ever on a hidden object

// 20 roots of 10 objects each: a root, three children, two grandchildren per
// child. Every fourth root and every third child is hidden; what the finds
// look for sits at the far end of the walk.
class WalkAllocTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int r = 0; r < 20; ++r) {
            SceneObject* root = scene.CreateObject("root" + std::to_string(r));
            root->SetActive(r % 4 != 1);
            for (int c = 0; c < 3; ++c) {
                SceneObject* child = scene.CreateObject("child", root);
                child->SetActive(c != 1);
                for (int g = 0; g < 2; ++g) {
                    SceneObject* leaf = scene.CreateObject("leaf", child);
                    leaf->transform().localPosition = {float(r), float(c * 2 + g), 0};
                    leaf->AddComponent<SphereCollider>()->radius = 0.4f;
                }
            }
        }
        SceneObject* hiddenLeaf = scene.roots()[1]->GetChild(0)->GetChild(0);
        hiddenLeaf->SetName("hidden");
        tucked = hiddenLeaf->AddComponent<Tucked>();
        last = scene.roots().back();
        target = last->GetChild(2)->GetChild(1);
        target->SetName("target");
        marker = target->AddComponent<Marker>();
        camera = last->AddComponent<Camera>();
    }

    Scene scene;
    SceneObject* last = nullptr;
    SceneObject* target = nullptr;
    Marker* marker = nullptr;
    Tucked* tucked = nullptr;
    Camera* camera = nullptr;
};

TEST_F(WalkAllocTest, FindsRaycastsAndWalksAllocateNothing) {
    int count = 0;
    RaycastHit hit;
    // Through leaf (19, 5) only: leaves are a unit apart with radius 0.4.
    const Ray ray{{19, 5, -10}, {0, 0, 1}};
    alloc_counter::Start();
    SceneObject* found = scene.Find("target");
    SceneObject* notFound = scene.Find("hidden");
    SceneObject* foundHidden = scene.FindIncludingInactive("hidden");
    SceneObject* none = scene.FindIncludingInactive("nothing");
    Marker* m = scene.FindComponent<Marker>();
    Tucked* t = scene.FindComponent<Tucked>();
    Tucked* tHidden = scene.FindComponent<Tucked>(true);
    Camera* cam = Camera::main();
    bool didHit = Physics::Raycast(ray, 100, hit);
    Marker* inChildren = last->GetComponentInChildren<Marker>();
    scene.ForEachObject([&](SceneObject*) { ++count; }, false);
    const long allocations = alloc_counter::Stop();

    EXPECT_EQ(allocations, 0);
    // And each did its work.
    EXPECT_EQ(found, target);
    EXPECT_EQ(notFound, nullptr);
    EXPECT_EQ(foundHidden, tucked->object());
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(m, marker);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(tHidden, tucked);
    EXPECT_EQ(cam, camera);
    ASSERT_TRUE(didHit);
    EXPECT_EQ(hit.object, target);
    EXPECT_EQ(inChildren, marker);
    EXPECT_EQ(count, 15 * (1 + 2 * 3)) << "15 shown roots, each with two shown children";
}
}  // namespace
