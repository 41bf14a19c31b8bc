// The UI's hand-off to the renderer: textured, coloured triangles in screen
// pixels (origin bottom-left), in painter's order. The UI toolkit refills the
// list once per frame; the renderer draws it over the 3D scene.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/resources.h"

struct UiVertex {
    Vec2 pos;     // pixels, origin bottom-left
    Vec2 uv;      // texture coordinates, v = 0 at the top row of the image
    Color color;  // multiplies the texture (premultiplied by nothing; plain alpha blending)
};

struct UiBatch {
    TexturePtr texture;  // nullptr draws plain colour
    uint32_t firstIndex = 0, indexCount = 0;
    // Scissor in pixels (origin bottom-left); w = 0 means none.
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;

    // Keeps capacity: the list is rebuilt every frame without allocating.
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // Corners in order bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const TexturePtr& tex, const Vec2 p[4], const Vec2 uv[4], Color c,
                 const int* clip = nullptr) {
        int cx = clip ? clip[0] : 0, cy = clip ? clip[1] : 0, cw = clip ? clip[2] : 0,
            ch = clip ? clip[3] : 0;
        if (batches.empty() || batches.back().texture != tex || batches.back().clipX != cx ||
            batches.back().clipY != cy || batches.back().clipW != cw || batches.back().clipH != ch)
            batches.push_back({tex, uint32_t(indices.size()), 0, cx, cy, cw, ch});
        uint32_t base = uint32_t(vertices.size());
        for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], c});
        for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + k);
        batches.back().indexCount += 6;
    }
    static UiDrawList& Current() {
        static UiDrawList list;
        return list;
    }
};
