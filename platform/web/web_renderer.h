// What the web backend draws with: the GL renderer of platform/gfx when the
// build has it (written for GLES 3 / GLSL ES 3.00, which WebGL 2 runs as it
// is), else a stand-in that clears to the camera's background. This seam keeps
// the backend independent of how that renderer is put together.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"

class Scene;

class WebRenderer {
public:
    struct Options {
        int samples = 4;  // multisampling of the frame; 0 for none
        // Asks the driver how calls went (each question waits for the GPU
        // process): debug builds only.
        bool checkErrors = false;
        // See GlRenderer::Options: the programs compiled at once, pictures
        // made late.
        std::vector<std::string> firstPrograms;
        std::function<void(Texture&)> fillTexture;
        bool parallelCompile = false;
    };
    virtual ~WebRenderer() = default;
    // With the context current; false (and why) when the GL side cannot start.
    virtual bool Init(const Options& options, std::string& error) = 0;
    // The scene's 3D pass, then the UI pass; false when the frame looked
    // like the last one and was not drawn.
    virtual bool Draw(Scene& scene, int width, int height) = 0;
    // Into the canvas's own buffer, which the browser shows after the frame
    // (nothing to do when the frame was drawn there).
    virtual void Present() = 0;
    virtual void SetSamples(int samples) = 0;
    // The programs Init left out.
    virtual void CompileRest() = 0;
    // Draws with the first frame's programs out of sight (GlRenderer::WarmUp).
    virtual bool WarmUp(int /*width*/, int /*height*/) { return true; }
    // The picture to the GPU now.
    virtual void PrepareTexture(const TexturePtr&) {}
    // The last drawn frame, row 0 at the top.
    virtual bool Read(Image& out) = 0;
    // What the renderer did so far (for the page's measurements).
    struct Counts {
        uint64_t drawn = 0, skipped = 0, partial = 0, textureUploads = 0;
        int damagedPixels = 0, drawCalls = 0, samples = 0;
    };
    virtual Counts counts() const { return {}; }
};

std::unique_ptr<WebRenderer> MakeWebRenderer();
