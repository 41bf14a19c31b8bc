// A frame of the slime allocates nothing: every buffer is sized when the grid
// is built. Counted with the test's replacement of operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "alloc_counter.h"
#include "grid_fixture.h"

namespace {

using GridAllocTest = GridTest;

TEST_F(GridAllocTest, AFrameWithFingersDecorationsAndCoinsAllocatesNothing) {
    Resources::RegisterTemplate("Prefabs/Effect", [](Scene& s, SceneObject* parent) {
        SceneObject* o = s.CreateObject("EffectQuad", parent);
        o->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>());
        return o;
    });
    Resources::RegisterTemplate("Prefabs/coin", [](Scene& s, SceneObject* parent) {
        return s.CreateObject("coin", parent);
    });
    VectorGrid* grid = MakeSlime([](VectorGrid& g) {
        g.m_CalculateNormals = true;
        g.m_ColorRevertEnabled = true;
        g.m_ColorRevertDelay = 0.1f;
    });
    grid->SetEffect(3, true);
    grid->SetCoins(5, true);
    grid->m_TouchGate.m_bDown = true;
    auto frame = [&](int i) {
        Vec3 finger{0.01f * float(i % 20), 0.02f * float(i % 10), 0};
        grid->AddGridForce(finger, finger + Vec3{0.01f, 0, 0}, -1.0f, 0.5f, {1, 0, 0, 1}, true);
        grid->AddGridColor(finger, 0, 0.4f, {1, 1, 1, 1});
        scene.Frame(1.0f / 60);
    };
    for (int i = 0; i < 3; ++i) frame(i);  // first uploads size the mesh's own arrays

    alloc_counter::Start();
    for (int i = 0; i < 120; ++i) frame(i);
    EXPECT_EQ(alloc_counter::Stop(), 0);

    // The count is live: building a bigger grid does allocate.
    grid->m_GridHeight = 32;
    alloc_counter::Start();
    grid->InitGrid();
    EXPECT_GT(alloc_counter::Stop(), 0);
}

}  // namespace
