// SDL's touch and mouse events as the game sees them: small finger ids,
// pixels with the origin at the bottom left, the mouse as a finger.
#include "platform/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text_input.h"
#include "platform/time.h"
#include "render_test_util.h"

namespace {

// Width and height differ, so swapped axes would show, and quarters and halves of both are whole
// numbers, so positions can be compared exactly.
constexpr int kW = 200, kH = 400;

// One backend serves the whole suite, while SetUp clears its events and the input state before
// each test. A test pushes events into SDL's queue and calls Frame to make them visible through
// Input.
class InputTest : public ::testing::Test {
protected:
    // release() passes ownership to the raw static pointer, and TearDownTestSuite deletes it. If
    // opening fails, error_ is what SetUp reports.
    static void SetUpTestSuite() { backend_ = rt::OpenOffscreen(kW, kH, error_).release(); }
    static void TearDownTestSuite() {
        delete backend_;
        backend_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use backend_
        // without checking it.
        ASSERT_NE(backend_, nullptr) << error_;
        backend_->Pump();  // drop whatever the window produced
        // This comes after the pump, so events the pump has just handed over are dropped too.
        Input::Reset();
    }
    // Delivers the events to the game as one frame.
    void Frame() {
        // Pump empties SDL's queue into the input code and BeginFrame then publishes it, so the
        // reverse order would show the events one frame late.
        backend_->Pump();
        Input::BeginFrame();
    }
    static SdlGlBackend* backend_;
    static std::string error_;
};
SdlGlBackend* InputTest::backend_ = nullptr;
std::string InputTest::error_;

// x and y are fractions of the window, measured from the top left. The event's own dx and dy stay
// zero, so a delta read in a test has to come from successive positions.
void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}
void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // motion and button share storage in the SDL_Event union but differ in layout, so only the
    // member that matches the type is filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

TEST_F(InputTest, TouchesBecomeSmallIdsInBottomUpPixels) {
    ASSERT_EQ(backend_->drawableWidth(), kW);
    ASSERT_EQ(backend_->drawableHeight(), kH);
    EXPECT_EQ(Screen::Width(), kW);
    EXPECT_EQ(Screen::Height(), kH);

    Finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.25f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(50, 300));  // a quarter down is three quarters up
    EXPECT_TRUE(Input::PointerDown());

    // Halfway across and at the very bottom: x = 0.5 * 200 = 100, y = 400 - 1.0 * 400 = 0.
    Finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f);
    Finger(SDL_FINGERMOTION, 987654321, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 200));
    // From (50, 300) to (100, 200): moving down the screen gives a negative y.
    EXPECT_EQ(Input::GetTouch(0).delta, Vec2(50, -100));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(100, 0));

    // Lifting the first frees id 0 for the next new finger.
    Finger(SDL_FINGERUP, 987654321, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(Input::PointerUp());
    Finger(SDL_FINGERDOWN, 7, 1.0f, 0.0f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    // Touches are listed in order of arrival, not by id: finger 42 keeps id 1 and moves to index
    // 0, and the newcomer follows it with id 0.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(200, 400));
    Finger(SDL_FINGERUP, 42, 0, 0);
    Finger(SDL_FINGERUP, 7, 0, 0);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TheMouseIsAFingerAndOnlyTheLeftButtonCounts) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT);
    // Counting this one as well would turn a single touch into two fingers.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // made up from a touch
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // Mouse positions are whole pixels counted from the top, so (10, 20) becomes x = 10.5 and y =
    // 400 - 20.5 = 379.5.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(10.5f, kH - 20.5f));  // pixel centres

    // A finger while the mouse is down takes the next id.
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Mouse(SDL_MOUSEMOTION, 30, 40);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(30.5f, kH - 40.5f));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Mouse(SDL_MOUSEBUTTONUP, 30, 40);
    Frame();
    // PointerUp reports the mouse's release although another finger is still down.
    EXPECT_TRUE(Input::PointerUp());
    ASSERT_EQ(Input::TouchCount(), 1);
    // The remaining finger keeps id 1 even though it is now at index 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    // Losing focus mid-drag lifts every finger.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    // No finger-up event is pushed for the touch still held; the focus event alone has to end it.
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

// The modifiers travel inside the event, because pushing one does not change SDL's own modifier
// state.
void KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// While a field is edited, SDL takes text, Escape ends the editing instead of
// quitting, Backspace repeats and Ctrl+V pastes; after it, nothing is taken.
TEST_F(InputTest, AFieldBeingEditedTakesTheKeyboard) {
    // SDL can switch text input on by itself when video starts, so this has to be checked before
    // Start.
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no text input before a field is edited";
    Frame();
    TextInput::Start();
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event holds a fixed char array, so snprintf bounds the copy and ends it with a zero. The
    // last letter is two bytes in UTF-8.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Caf\xC3\xA9");
    SDL_PushEvent(&text);
    KeyDown(SDLK_BACKSPACE);
    KeyDown(SDLK_BACKSPACE, KMOD_NONE, true);
    KeyDown(SDLK_a);  // typed keys come as text, not as keys
    SDL_SetClipboardText("pasted\ttext");
    KeyDown(SDLK_v, KMOD_LCTRL);
    // Shift+Insert pastes as well, so the clipboard text is expected twice, with its tab intact.
    KeyDown(SDLK_INSERT, KMOD_LSHIFT);
    KeyDown(SDLK_RETURN);
    KeyDown(SDLK_ESCAPE);
    // Pump is called directly here because Frame would discard its result.
    EXPECT_TRUE(backend_->Pump()) << "Escape does not quit while a field is edited";
    Input::BeginFrame();
    using TextInput::Key;
    std::vector<std::string> got;
    // Each event becomes a readable word so that order and content are compared at once. The last
    // arm takes any key other than Backspace and Enter, so a new key would also read as "escape".
    for (const TextInput::Event& e : TextInput::FrameEvents())
        got.push_back(!e.isKey                  ? "text " + e.text
                      : e.key == Key::Backspace ? "backspace"
                      : e.key == Key::Enter     ? "enter"
                                                : "escape");
    // Eight events went in and seven come out, in the order pushed: only the plain letter key
    // leaves nothing.
    EXPECT_EQ(got, (std::vector<std::string>{"text Caf\xC3\xA9", "backspace", "backspace",
                                             "text pasted\ttext", "text pasted\ttext", "enter",
                                             "escape"}));

    TextInput::Stop();
    EXPECT_FALSE(SDL_IsTextInputActive());
    KeyDown(SDLK_BACKSPACE);
    EXPECT_TRUE(backend_->Pump());
    Input::BeginFrame();
    EXPECT_TRUE(TextInput::FrameEvents().empty()) << "nothing is taken without a field";
}

TEST_F(InputTest, QuitAsksTheLoopToStop) {
    // A first pump that returns true shows that the false below comes from the quit event.
    EXPECT_TRUE(backend_->Pump());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(backend_->Pump());
}

}  // namespace
