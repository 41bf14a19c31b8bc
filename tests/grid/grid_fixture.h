// Shared set-up of the grid tests: a fresh scene and clock, a 1080 x 1920
// screen, and a slime object built like the game's (its touch gate closed).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "grid/vector_grid.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "shell/ddol_effects.h"

inline uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Screen::SetSize(1080, 1920);
        Random::Seed(7);
    }
    void TearDown() override {
        Screen::SetSize(1080, 1920);
        Resources::ClearTemplates();
    }

    // The slime object "VectorGrid" with a renderer, started by one frame.
    VectorGrid* MakeSlime(const std::function<void(VectorGrid&)>& configure = {}) {
        SceneObject* o = scene.CreateObject("VectorGrid");
        o->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>());
        auto* grid = o->AddComponent<VectorGrid>();
        grid->m_RenderMode = RenderMode::Plane;
        grid->m_EffectList = &DDOLLists::EffectList();  // as the game wires them
        grid->m_Surroundings = {Time::Now, Screen::Width, Screen::Height, Random::Range};
        if (configure) configure(*grid);
        scene.Frame(0.02f);
        return grid;
    }

    Scene scene;
};
