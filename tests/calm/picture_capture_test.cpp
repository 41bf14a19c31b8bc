// The painted picture drawn offscreen on a real GL ES context (SDL's
// offscreen driver): its size is its own, its colours the picture's times
// the paint, and the GL state around it is left as it was.
#include "platform/gfx/picture_capture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/gfx/sdl_backend.h"
#include "platform/log.h"
#include "platform/render.h"

namespace {
class PictureCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        backend = std::make_unique<SdlGlBackend>(true);
        AppOptions opt;
        opt.headless = true;
        opt.width = 64;
        opt.height = 48;
        opt.screenGiven = true;
        std::string error;
        ASSERT_TRUE(backend->Open(opt, error)) << error;
        backend->Pump();
    }
    void TearDown() override { backend.reset(); }

    // Red over blue, four pixels of each, row 0 at the top.
    static Texture Picture() {
        Texture t;
        t.name = "Textures/redblue";
        t.image.width = 2;
        t.image.height = 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 2; ++x)
                t.image.rgba.insert(t.image.rgba.end(),
                                    {uint8_t(y < 4 ? 255 : 0), 0, uint8_t(y < 4 ? 0 : 255), 255});
        return t;
    }
    // Two triangles over the UV square, far from anything a camera sees;
    // the left edge unpainted (white), the right one half dark, and one
    // colour past 1, as the slime's paint can overshoot.
    static Mesh Sheet() {
        Mesh m("sheet");
        m.SetVertices({{100, 5, 9}, {-3, 40, 1}, {7, 7, 7}, {0, 0, 0}});
        m.SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        m.SetColors(
            {{1.5f, 1.5f, 1.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}});
        m.SetTriangles({0, 2, 1, 1, 2, 3});
        return m;
    }
    static const uint8_t* At(const Image& img, int x, int y) {
        return &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    }
    std::unique_ptr<SdlGlBackend> backend;
};

TEST_F(PictureCaptureTest, ThePictureTimesItsPaintAtItsOwnSizeWithTheGlStateLeftAsItWas) {
    const Texture picture = Picture();
    const Mesh sheet = Sheet();
    // Some state a frame in progress might hold.
    glViewport(3, 4, 20, 10);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    GLint fboBefore = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboBefore);

    Image out;
    // Through the hook the ready renderer installed.
    ASSERT_TRUE(ScreenCapture::CapturePicture(sheet, &picture, 200, 300, out));
    ASSERT_EQ(out.width, 200);
    ASSERT_EQ(out.height, 300);
    const struct {
        int x, y, r, b;
    } points[] = {
        {2, 2, 255, 0},      // top left: the red top, unpainted
        {2, 297, 0, 255},    // bottom left: blue, the overshoot held at 1
        {197, 2, 130, 0},    // top right: red, half dark
        {197, 297, 0, 130},  // bottom right: blue, half dark
    };
    for (const auto& p : points) {
        const uint8_t* px = At(out, p.x, p.y);
        EXPECT_NEAR(px[0], p.r, 4) << p.x << "," << p.y;
        EXPECT_NEAR(px[1], 0, 4) << p.x << "," << p.y;
        EXPECT_NEAR(px[2], p.b, 4) << p.x << "," << p.y;
        EXPECT_EQ(px[3], 255);
    }

    GLint viewport[4] = {}, align = 0, fbo = -1;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[1], 4);
    EXPECT_EQ(viewport[2], 20);
    EXPECT_EQ(viewport[3], 10);
    EXPECT_EQ(align, 2);
    EXPECT_EQ(fbo, fboBefore);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PictureCaptureTest, NothingToDrawOrNoRoomIsAFailureThatSaysWhy) {
    const Texture picture = Picture();
    Texture empty;
    const Mesh sheet = Sheet(), bare("bare");
    Image out;
    EXPECT_FALSE(gfx::CapturePicture(bare, &picture, 10, 10, out));
    EXPECT_TRUE(Log::Contains("no picture of \"bare\" drawn: the mesh has no UVs or triangles"));
    EXPECT_FALSE(gfx::CapturePicture(sheet, &empty, 10, 10, out));
    EXPECT_FALSE(gfx::CapturePicture(sheet, nullptr, 10, 10, out));
    EXPECT_TRUE(Log::Contains("no picture of \"sheet\" drawn: the picture has no pixels"));
    EXPECT_FALSE(gfx::CapturePicture(sheet, &picture, 1 << 20, 10, out));
    EXPECT_TRUE(Log::Contains("gfx: no offscreen target of 1048576 x 10"));
    EXPECT_TRUE(out.rgba.empty());

    // Without a renderer nothing draws it.
    backend.reset();
    EXPECT_FALSE(ScreenCapture::CapturePicture(sheet, &picture, 10, 10, out));
}
}  // namespace
