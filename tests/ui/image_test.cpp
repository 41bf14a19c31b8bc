/*
 * Draws images on a test canvas and checks the geometry, texture coordinates and colours that end
 * up in the current UI draw list. A test sets up an image, runs a frame and then reads the list,
 * so changes to an image show only after the next Frame. Vertices are traced back to their image
 * by colour, which is why images that must be told apart get different ones. A second fixture
 * swaps in a counting picture generator to check when named sprites are made.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui_fixture.h"

namespace {

// Builds an opaque white sprite in memory, with four bytes of 255 per pixel, so tests need no
// picture file. The border is the width in pixels of the edge that sliced drawing keeps
// unstretched.
SpritePtr MakeSprite(int w, int h, int border) {
    ::Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(size_t(w) * size_t(h) * 4, 255);
    auto s = std::make_shared<Sprite>();
    s->name = "test";
    // The picture is moved into the texture, so its size and pixels have to be set before this and
    // not read afterwards.
    s->texture = Texture::FromImage("test", std::move(img));
    s->border = border;
    return s;
}

class ImageTest : public UiTest {
protected:
    // The quads drawn in a colour, as (min, max) corners on the screen.
    struct Box {
        float x0, y0, x1, y1;
    };
    // Compares red, green and blue but not alpha, so an image is still found after its groups have
    // faded it. Two images of the same colour would be mixed together.
    std::vector<UiVertex> VerticesIn(Color c) {
        std::vector<UiVertex> out;
        for (const UiVertex& v : UiDrawList::Current().vertices)
            if (std::fabs(v.color.r - c.r) < 1e-4f && std::fabs(v.color.g - c.g) < 1e-4f &&
                std::fabs(v.color.b - c.b) < 1e-4f)
                out.push_back(v);
        return out;
    }
    Box Bounds(const std::vector<UiVertex>& vs) {
        // Starts inside out so that the first vertex sets all four sides. An empty list gives back
        // this inverted box, so check for vertices before trusting the bounds.
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const UiVertex& v : vs) {
            b.x0 = std::min(b.x0, v.pos.x);
            b.y0 = std::min(b.y0, v.pos.y);
            b.x1 = std::max(b.x1, v.pos.x);
            b.y1 = std::max(b.y1, v.pos.y);
        }
        return b;
    }
    // A 400 x 200 image at x 100..500, y 100..300.
    ui::Image* Bar(Color c) {
        return ui::MakeImage(canvas, "bar", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}}, {},
                             c);
    }
};

TEST_F(ImageTest, FillAmountIsClampedToZeroToOne) {
    ui::Image* img = Bar(Color::White());
    const float cases[][2] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {7, 1}};
    for (auto [in, out] : cases) {
        img->SetFillAmount(in);
        EXPECT_EQ(img->fillAmount(), out) << in;
    }
}

TEST_F(ImageTest, FilledImagesDrawTheirShare) {
    using M = ui::Image::FillMethod;
    // Shared by all cases, and VerticesIn picks the drawn shape out by it.
    const Color c{0.2f, 0.4f, 0.6f, 1};
    struct Case {
        const char* what;
        M method;
        int origin;
        float fill;
        // In screen units with y growing upwards. A quarter of the 400 wide bar is 100, so it
        // covers x 100..200 from the left or 400..500 from the right. The radial quarter runs
        // clockwise from the top around the centre (300, 200), which leaves the upper right part,
        // x 300..500 and y 200..300.
        Box box;  // drawn bounds; x0 > x1 means nothing drawn
    } cases[] = {
        {"horizontal from the left", M::Horizontal, 0, 0.25f, {100, 100, 200, 300}},
        {"horizontal from the right", M::Horizontal, 1, 0.25f, {400, 100, 500, 300}},
        {"vertical from the bottom", M::Vertical, 0, 0.5f, {100, 100, 500, 200}},
        {"vertical from the top", M::Vertical, 1, 0.5f, {100, 200, 500, 300}},
        {"radial, first quarter clockwise from the top",
         M::Radial360,
         0,
         0.25f,
         {300, 200, 500, 300}},
        {"radial, full", M::Radial360, 0, 1, {100, 100, 500, 300}},
        {"empty", M::Horizontal, 0, 0, {1, 1, 0, 0}},
    };
    for (const Case& k : cases) {
        ui::Image* img = Bar(c);
        img->type = ui::Image::Type::Filled;
        img->fillMethod = k.method;
        img->fillOrigin = k.origin;
        img->SetFillAmount(k.fill);
        Frame();
        std::vector<UiVertex> vs = VerticesIn(c);
        // The empty case carries an inverted box as its mark; Bounds would have no vertex to
        // measure there.
        if (k.box.x0 > k.box.x1) {
            EXPECT_TRUE(vs.empty()) << k.what;
        } else {
            Box b = Bounds(vs);
            EXPECT_NEAR(b.x0, k.box.x0, 0.5f) << k.what;
            EXPECT_NEAR(b.y0, k.box.y0, 0.5f) << k.what;
            EXPECT_NEAR(b.x1, k.box.x1, 0.5f) << k.what;
            EXPECT_NEAR(b.y1, k.box.y1, 0.5f) << k.what;
        }
        // The next bar has the same place and colour, so this one would otherwise add its vertices
        // to the next bounds.
        img->object()->SetActive(false);
    }
}

TEST_F(ImageTest, HorizontalFillCutsThePictureInsteadOfSquashingIt) {
    ui::Image* img = Bar(Color::White());
    img->sprite = MakeSprite(64, 64, 0);
    img->type = ui::Image::Type::Filled;
    img->SetFillAmount(0.25f);
    Frame();
    float maxU = 0;
    // The largest u tells cutting from squashing: a quarter bar showing the left quarter of the
    // picture ends at 0.25, while a whole picture squeezed into it would reach 1.
    for (const UiVertex& v : UiDrawList::Current().vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_FLOAT_EQ(maxU, 0.25f);
}

TEST_F(ImageTest, SlicedSpritesKeepTheirCornersWhenStretched) {
    ui::Image* img = Bar(Color::White());
    img->sprite = MakeSprite(128, 128, 48);
    img->type = ui::Image::Type::Sliced;
    Frame();
    // A reference to the shared list, not a copy, so the checks after the second Frame read the
    // new geometry through it.
    const auto& list = UiDrawList::Current();
    ASSERT_EQ(list.indices.size(), 9u * 6) << "nine pieces";
    // The first piece is the bottom-left corner: 48 x 48 pixels, the picture's corner.
    const UiVertex* v = list.vertices.data();
    // Vertices 0 and 2 are opposite corners of the piece, bottom left and top right, so their
    // difference is its size. The 48 pixel border keeps its size on screen and covers 48/128 =
    // 0.375 of the picture.
    EXPECT_FLOAT_EQ(v[2].pos.x - v[0].pos.x, 48);
    EXPECT_FLOAT_EQ(v[2].pos.y - v[0].pos.y, 48);
    EXPECT_FLOAT_EQ(v[2].uv.x, 48.0f / 128);
    EXPECT_FLOAT_EQ(v[0].uv.y, 1) << "v = 1 is the bottom row";

    // Two borders need 48 + 48 = 96, more than either side has. Each axis is then split evenly
    // between them: 60 / 2 = 30 across and 40 / 2 = 20 up.
    ui::Rt(img->object())->sizeDelta = {60, 40};  // smaller than two borders: they shrink
    Frame();
    EXPECT_FLOAT_EQ(list.vertices[2].pos.x - list.vertices[0].pos.x, 30);
    EXPECT_FLOAT_EQ(list.vertices[2].pos.y - list.vertices[0].pos.y, 20);
}

TEST_F(ImageTest, MissingSpritesDrawAPlainRectangleInTheirColour) {
    ui::Image* img = Bar({1, 0, 0, 1});
    img->SetSprite("Sprites/ui/no_such_picture");
    Frame();
    const auto& list = UiDrawList::Current();
    ASSERT_EQ(list.batches.size(), 1u);
    // A name that cannot be loaded still gives one quad of four vertices, drawn without a texture
    // in the image's own colour.
    EXPECT_EQ(list.batches[0].texture, nullptr);
    EXPECT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].color, Color(1, 0, 0, 1));
}

TEST_F(ImageTest, PreserveAspectFitsThePictureCentred) {
    ui::Image* img = Bar(Color::White());  // 400 x 200
    img->sprite = MakeSprite(100, 100, 0);
    img->preserveAspect = true;
    Frame();
    // The square picture is limited by the height of 200, so it is drawn 200 x 200. The 200 left
    // over across is shared between both sides, 100 each, giving x 200..400.
    Box b = Bounds(VerticesIn(Color::White()));
    EXPECT_FLOAT_EQ(b.x0, 200);
    EXPECT_FLOAT_EQ(b.x1, 400);
    EXPECT_FLOAT_EQ(b.y1 - b.y0, 200);
}

TEST_F(ImageTest, GroupAlphaMultipliesThroughNestedGroups) {
    SceneObject* outer = ui::MakePanel(canvas, "outer", ui::Stretch(), {});
    SceneObject* inner = ui::MakePanel(outer, "inner", ui::Stretch(), {});
    // The colours differ in red and blue so that VerticesIn can separate them, as it does not look
    // at alpha.
    const Color deep{0.1f, 0.2f, 0.3f, 0.8f}, shallow{0.3f, 0.2f, 0.1f, 1};
    ui::MakeImage(inner, "deep", ui::Stretch(), {}, deep);
    ui::MakeImage(outer, "shallow", ui::Stretch(), {}, shallow);
    ui::SetAlpha(outer, 0.5f);
    ui::SetAlpha(inner, 0.5f);
    Frame();
    // The image's own alpha takes part too: 0.8 x 0.5 x 0.5 = 0.2. The shallow image is under the
    // outer group alone and gets 0.5.
    EXPECT_FLOAT_EQ(VerticesIn(deep).at(0).color.a, 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(VerticesIn(shallow).at(0).color.a, 0.5f);
    EXPECT_FLOAT_EQ(ui::EffectiveAlpha(inner), 0.25f);

    ui::SetAlpha(outer, 0);
    Frame();
    EXPECT_TRUE(UiDrawList::Current().vertices.empty()) << "a group at 0 hides its whole subtree";
}

// Pictures are made when first needed: the generator counts what it is asked for.
class DeferredPictureTest : public ImageTest {
protected:
    // The cache is emptied so that a picture loaded by an earlier test is not handed out without
    // asking the generator. The base fixture goes first, as the canvas comes from there.
    void SetUp() override {
        ImageTest::SetUp();
        Resources::ClearCache();
        AssetGenerator gen;
        // Records the path and returns a white 4 x 4 picture, 4 x 4 x 4 = 64 bytes. It holds a
        // pointer to this fixture, so it must not stay installed after the test.
        gen.image = [this](std::string_view path, ::Image& out) {
            made.emplace_back(path);
            out.width = out.height = 4;
            out.rgba.assign(64, 255);
            return true;
        };
        Resources::SetGenerator(gen);
    }
    void TearDown() override {
        Resources::SetGenerator({});
        Resources::ClearCache();
        ImageTest::TearDown();
    }
    bool Made(const std::string& path) const {
        return std::find(made.begin(), made.end(), path) != made.end();
    }
    std::vector<std::string> made;
};

TEST_F(DeferredPictureTest, OnlyWhatTheFirstFrameShowsIsMadeForIt) {
    ui::MakeImage(canvas, "Shown", ui::Stretch(), "Sprites/shown");
    SceneObject* hidden = ui::MakePanel(canvas, "Hidden", ui::Stretch(), "Sprites/panel");
    ui::Image* later = ui::MakeImage(hidden, "Later", ui::Stretch(), "Sprites/later");
    hidden->SetActive(false);
    // Up to here the images hold just the names of their sprites; the first Frame is what starts
    // the making.
    EXPECT_TRUE(made.empty()) << "building makes no picture";
    EXPECT_EQ(later->spriteName(), "Sprites/later") << "but the image knows its sprite's name";

    Frame();
    EXPECT_TRUE(Made("Sprites/shown"));
    EXPECT_FALSE(Made("Sprites/later")) << "the first frame makes only what it draws";
    // The hidden panel stays inactive, so its pictures are made by the background loading of later
    // frames and not because they are drawn.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(Made("Sprites/later") && Made("Sprites/panel"))
        << "the rest follows in later frames";
    ASSERT_TRUE(later->sprite);
    // The same shared sprite that the cache holds, not a second one made for this image.
    EXPECT_EQ(later->sprite, Resources::LoadSprite("Sprites/later"));
    EXPECT_EQ(ui::PendingSpriteCount(), 0);
}

TEST_F(DeferredPictureTest, ASpriteAssignedBeforeTheNamedOneLoadsWins) {
    ui::Image* img = ui::MakeImage(canvas, "Icon", ui::Stretch(), "Sprites/named");
    SpritePtr chosen = MakeSprite(4, 4, 0);
    // Set before any frame has run, while the named sprite is still waiting. The name must be
    // dropped then: loading it later would replace the choice, and making its picture would be
    // wasted work.
    img->sprite = chosen;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(img->sprite, chosen);
    EXPECT_FALSE(Made("Sprites/named"));
}

TEST_F(ImageTest, DisabledImagesAndHiddenObjectsDrawNothing) {
    ui::Image* a = Bar({1, 0, 0, 1});
    ui::Image* b = Bar({0, 1, 0, 1});
    // The two ways to switch an image off are tried side by side: one has just its component
    // disabled, the other its whole object. Neither may leave a vertex in the list.
    a->SetEnabled(false);
    b->object()->SetActive(false);
    Frame();
    EXPECT_TRUE(UiDrawList::Current().vertices.empty());
}

}  // namespace
