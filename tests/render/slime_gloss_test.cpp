// The game's slime, picked and rubbed as a player does, on a phone: the
// wet highlight never burns the picture to flat white where the player looks.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "platform/app.h"
#include "platform/gfx/sdl_backend.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/ui/script.h"
#include "render_test_util.h"

namespace {

struct Size {
    int w, h;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

// Share of pixels with every channel at 250 or more, inside the slime and
// away from the controls: the middle 76 % of the width, 12 % to 78 % of the
// height (row 0 at the top).
double WhiteShare(const Image& img) {
    const int x0 = img.width * 12 / 100, x1 = img.width * 88 / 100;
    const int y0 = img.height * 12 / 100, y1 = img.height * 78 / 100;
    long white = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            white += p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
            ++all;
        }
    return all ? 100.0 * double(white) / double(all) : 0.0;
}

bool Load(const std::string& path, Image& img) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return DecodePng(bytes, img);
}

class SlimeGlossTest : public ::testing::TestWithParam<Size> {};

TEST_P(SlimeGlossTest, RubbingAddsNoFlatWhite) {
    const Size sz = GetParam();
    Prefs::Use(std::make_unique<MemorySettings>());
    Log::SetEcho(false);
    Resources::SetRoot(SLIME_ASSETS_DIR);
    PrepareGame(false);

    // Slime 2, at rest, then a drag from (300, 1200) to (800, 900) over 0.8 s
    // and a two-finger drag back (scaled to the screen).
    const std::string out = std::string(SLIME_RENDER_OUT) + "/gloss_" + std::to_string(sz.w) + "x" +
                            std::to_string(sz.h);
    auto at = [&](float x, float y) {
        return std::to_string(int(x * float(sz.w) / 1080)) + " " +
               std::to_string(int(y * float(sz.h) / 1920));
    };
    const std::string script =
        "wait 2\ntap SlimeBtn\nwait 1\ntap Cell 2\nwait 1.5\n"
        "screenshot " +
        out +
        "_rest.png\n"
        "drag " +
        at(300, 1200) + " " + at(800, 900) +
        " 0.8\n"
        "screenshot " +
        out +
        "_drag.png\n"
        "drag " +
        at(800, 900) + " " + at(300, 1200) +
        " 0.8 2\n"
        "screenshot " +
        out + "_rub.png\n";
    ui::ScriptPlayer player;
    std::string err;
    ASSERT_TRUE(player.Parse(script, err)) << err;
    AppHooks hooks;
    const AppOptions opt = rt::PictureRun(sz.w, sz.h, hooks);
    player.Install(hooks);
    ASSERT_EQ(RunApp(opt, BuildGameScene, hooks), 0);

    Image rest, drag, rub;
    ASSERT_TRUE(Load(out + "_rest.png", rest));
    ASSERT_TRUE(Load(out + "_drag.png", drag));
    ASSERT_TRUE(Load(out + "_rub.png", rub));
    const double atRest = WhiteShare(rest);
    EXPECT_NEAR(WhiteShare(drag), atRest, 0.3) << "percent of full white while dragging";
    EXPECT_NEAR(WhiteShare(rub), atRest, 0.3) << "percent of full white after the rub";
    EXPECT_LT(atRest, 0.3) << "the resting gloss keeps the picture too";
}

INSTANTIATE_TEST_SUITE_P(Phones, SlimeGlossTest, ::testing::Values(Size{1080, 1920}));

}  // namespace
