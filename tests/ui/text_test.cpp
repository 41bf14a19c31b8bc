/*
 * Checks how labels are measured, wrapped, shrunk, aligned and drawn, and how UTF-8 is decoded. A
 * layout test makes a label, runs a frame, and then reads either the label's own measurements or
 * the vertices that the frame left in the shared draw list. That list holds the quads of every
 * label drawn, so earlier labels must be hidden or counted in. After a change to a label's fields,
 * a new Frame or Prepare is needed before its measurements are read.
 */
#include <algorithm>
#include <vector>

#include "platform/ui/font.h"
#include "ui_fixture.h"

namespace {

class TextTest : public UiTest {
protected:
    // A label at x 100..500, y 1000..1300.
    ui::Text* Label(std::string text, ui::TextAlign align = ui::TextAlign::MiddleCenter) {
        // Each call adds another label at the same place and leaves the earlier ones active, so
        // they go on being drawn.
        return ui::MakeText(canvas, "label", {{0, 0}, {0, 0}, {0, 0}, {100, 1000}, {400, 300}},
                            std::move(text), 40, ui::kInk, align);
    }
    // A visible character is drawn as one quad of four vertices, so 12 vertices are 3 characters.
    size_t Quads() { return UiDrawList::Current().vertices.size() / 4; }
    float MinX() {
        // Starts beyond any screen position, so a frame that drew nothing gives a value that fails
        // the checks instead of passing by chance.
        float m = 1e9f;
        for (auto& v : UiDrawList::Current().vertices) m = std::min(m, v.pos.x);
        return m;
    }
    float MaxX() {
        float m = -1e9f;
        for (auto& v : UiDrawList::Current().vertices) m = std::max(m, v.pos.x);
        return m;
    }
};

TEST_F(TextTest, FacesLoadFromTheAssetsOrTheSystem) {
    ASSERT_NE(ui::Font::Get("Quicksand-Bold"), nullptr)
        << "scripts/install-deps installs fonts-quicksand";
    EXPECT_NE(ui::Font::Get("NoSuchFace"), nullptr) << "an unknown face falls back";
}

TEST_F(TextTest, LabelsNeverDrawnAreLaidOutInFramesAfterTheFirst) {
    SceneObject* hidden = ui::MakePanel(canvas, "Hidden", ui::Stretch(), {});
    ui::Text* t =
        ui::MakeText(hidden, "label", ui::At({0.5f, 0.5f}, {}, {400, 100}), "Two words", 40);
    hidden->SetActive(false);
    // Two frames, because a label that isn't drawn gets its layout in a frame after the first.
    Frame();
    Frame();
    EXPECT_GT(t->textWidth(), 0) << "laid out without being drawn";
    EXPECT_EQ(t->lineCount(), 1);
    // Laid out for the place it will be drawn in: showing it lays out nothing again.
    hidden->SetActive(true);
    // Prepare returns whether it had to lay the text out: false while the layout still holds, true
    // once the text has changed.
    EXPECT_FALSE(t->Prepare());
    t->text = "Changed";
    EXPECT_TRUE(t->Prepare());
}

TEST_F(TextTest, LongTextWrapsAtSpacesWithinTheWidth) {
    ui::Text* t = Label("Rub the colour into the slime until the bar is full");
    Frame();
    EXPECT_GT(t->lineCount(), 1);
    EXPECT_LE(t->textWidth(), 400);
    // Glyph quads may reach a little past the text's box, so 4 pixels are allowed on each side of
    // 100..500.
    EXPECT_GE(MinX(), 100 - 4);
    EXPECT_LE(MaxX(), 500 + 4);

    t->wrap = false;
    Frame();
    EXPECT_EQ(t->lineCount(), 1);
    EXPECT_GT(t->textWidth(), 400);

    // Wrapping is still off here, so the second line comes from the newline alone.
    t->text = "Level\n12";
    Frame();
    EXPECT_EQ(t->lineCount(), 2) << "a newline always breaks";

    // One long word with no space to break at, so only a smaller size can make it fit.
    t->text = "Supercalifragilisticexpialidocious";
    t->wrap = false;
    t->shrinkToFit = true;
    Frame();
    EXPECT_LE(MaxX() - MinX(), 400 + 4) << "shrunk to fit";
}

// Wrapped and shrunk, a label takes the largest size whose lines fit: fewer
// lines at a smaller size, not three lines shrunk until they fit.
TEST_F(TextTest, AWrappedLabelShrinksOnlyAsFarAsItsLinesNeed) {
    ui::Text* t = ui::MakeText(canvas, "label", {{0, 0}, {0, 0}, {0, 0}, {100, 1000}, {144, 70}},
                               "keeps your dents", 28);
    t->shrinkToFit = true;
    Frame();
    EXPECT_EQ(t->lineCount(), 2);
    EXPECT_GT(t->laidSize(), 24) << "close to the size asked for";
    EXPECT_LE(t->laidSize(), 28);
    // The ink is measured from the label's own corner, so it is held against 0..144 and 0..70,
    // with half a unit of slack.
    const ui::Rect ink = t->inkBounds();
    EXPECT_GE(ink.x, -0.5f);
    EXPECT_LE(ink.xMax(), 144.5f);
    EXPECT_GE(ink.y, -0.5f);
    EXPECT_LE(ink.yMax(), 70.5f);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    struct Case {
        ui::TextAlign align;
        float left, right;  // where the ink may start and end
    } cases[] = {
        {ui::TextAlign::MiddleLeft, 100, 300},
        {ui::TextAlign::MiddleRight, 300, 500},
    };
    for (const Case& c : cases) {
        ui::Text* t = Label("Play", c.align);
        Frame();
        // Only the edge that the text is aligned to is compared; the other depends on how wide the
        // word is.
        EXPECT_NEAR(c.align == ui::TextAlign::MiddleLeft ? MinX() : MaxX(),
                    c.align == ui::TextAlign::MiddleLeft ? c.left : c.right, 6);
        // Hidden so that its vertices don't count in the next label's edges.
        t->object()->SetActive(false);
    }
    Label("Play");
    Frame();
    // 300 is the middle of the label's 100..500.
    EXPECT_NEAR((MinX() + MaxX()) * 0.5f, 300, 4) << "centred";
}

TEST_F(TextTest, EveryCharacterDrawsThroughTheFallbackFace) {
    Label("a\u2713b");  // the check mark is not in the rounded face
    Frame();
    EXPECT_EQ(Quads(), 3u);
    Label(" ");
    Frame();
    EXPECT_EQ(Quads(), 3u) << "a space draws nothing";
    // A private-use character no face has shows as the replacement mark.
    ui::Text* missing = Label("a\uE000b");
    ui::Text* mark = Label("a\uFFFDb");
    Frame();
    // The counts add up over the labels still active: 3, none for the space, then 3 and 3.
    EXPECT_EQ(Quads(), 9u);
    missing->Prepare();
    mark->Prepare();
    // Equal widths show that the missing character is laid out with the replacement mark's own
    // advance.
    EXPECT_FLOAT_EQ(missing->textWidth(), mark->textWidth());
}

TEST_F(TextTest, Utf8DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* bytes;
        std::vector<uint32_t> cps;
    } cases[] = {
        {"Hi", {'H', 'i'}},
        {"caf\xc3\xa9", {'c', 'a', 'f', 0xE9}},
        {"\xe2\x9c\x93", {0x2713}},
        {"\xf0\x9f\x99\x82", {0x1F642}},
        {"a\xff"
         "b",
         {'a', 0xFFFD, 'b'}},
        {"\xc0\xaf", {0xFFFD, 0xFFFD}},              // overlong '/'
        {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\xe2\x9c", {0xFFFD}},                      // cut short: one mark for the part
    };
    // Shared by all cases: the comparison also shows that each call replaces the previous contents
    // and doesn't append to them.
    std::vector<uint32_t> out;
    for (const Case& c : cases) {
        ui::DecodeUtf8(c.bytes, out);
        EXPECT_EQ(out, c.cps) << c.bytes;
    }
}

}  // namespace
