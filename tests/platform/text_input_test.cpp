// Typed text as the frame sees it: only while a field takes it, applied with
// the touches, a frame's worth bounded, and the platform told each change.
#include "platform/text_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/utf8.h"

namespace {

// Runs typed text through whole frames: text and keys are queued, Input::BeginFrame turns them
// into that frame's events, and FrameEvents is read back. The queue and the platform hook live
// outside the fixture, so input is reset before and after each test. Start has to come before
// anything is queued, or the text is dropped.
class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        // Unhooked before the reset, because resetting while a field is active calls the hook, and
        // a hook may hold references to a test's locals, gone by now.
        TextInput::SetPlatformHook(nullptr);
        Input::Reset();
    }
    std::string FrameText() {
        std::string all;
        for (const TextInput::Event& e : TextInput::FrameEvents())
            if (!e.isKey) all += e.text;
        return all;
    }
};

TEST_F(TextInputTest, TextArrivesWithTheNextFrameOnlyWhileAFieldTakesIt) {
    TextInput::QueueText("early");
    Input::BeginFrame();
    EXPECT_TRUE(TextInput::FrameEvents().empty()) << "dropped: no field took text";

    TextInput::Start();
    TextInput::QueueText("ab");
    TextInput::QueueKey(TextInput::Key::Backspace);
    EXPECT_TRUE(TextInput::FrameEvents().empty()) << "not before the frame applies it";
    Input::BeginFrame();
    ASSERT_EQ(TextInput::FrameEvents().size(), 2u);
    EXPECT_EQ(TextInput::FrameEvents()[0].text, "ab");
    EXPECT_TRUE(TextInput::FrameEvents()[1].isKey);
    Input::BeginFrame();
    EXPECT_TRUE(TextInput::FrameEvents().empty()) << "one frame's events, once";

    TextInput::QueueText("left over");
    Input::Reset();
    EXPECT_FALSE(TextInput::Active());
    // Started again so that the empty frame below shows the queue was forgotten, not merely that
    // no field was active.
    TextInput::Start();
    Input::BeginFrame();
    EXPECT_TRUE(TextInput::FrameEvents().empty()) << "a reset forgets what was queued";
}

TEST_F(TextInputTest, AFramesTextIsBoundedAndCutBetweenCodePoints) {
    TextInput::Start();
    TextInput::QueueText(std::string(TextInput::kMaxFrameBytes - 1, 'x'));
    TextInput::QueueText("\xC3\xA9\xC3\xA9");  // the bound falls inside the first
    TextInput::QueueText("more");              // one byte of room left: "m"
    Input::BeginFrame();
    const std::string got = FrameText();
    EXPECT_EQ(got.size(), TextInput::kMaxFrameBytes);
    // The two-byte letters left no half behind, and refusing them did not close the frame to later
    // text that fits.
    EXPECT_EQ(got.substr(got.size() - 2), "xm");
    EXPECT_TRUE(utf8::IsValid(got));
    TextInput::QueueText("next frame");
    Input::BeginFrame();
    EXPECT_EQ(FrameText(), "next frame") << "the bound is a frame's";
}

TEST_F(TextInputTest, ThePlatformIsToldEachChangeOnce) {
    std::vector<bool> told;
    TextInput::SetPlatformHook([&](bool on) { told.push_back(on); });
    TextInput::Start();
    TextInput::Start();
    TextInput::Stop();
    TextInput::Stop();
    TextInput::Start();
    Input::Reset();
    // Six calls but four changes: the repeated Start and Stop say nothing, and the reset counts as
    // a stop.
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
