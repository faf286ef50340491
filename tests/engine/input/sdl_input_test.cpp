// SDL events as the window delivers them, turned into the pointer's per-frame state. The events
// are built by hand: no SDL initialisation, no display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/sdl_input.h"

namespace engine::input {
namespace {

// Motion and button events live in different members of SDL's event union, so the type decides
// which one is filled; the button argument has no effect on a motion event.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards,
// where mouse events carry whole window coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A press and a release each show for one frame, while held lasts between them; a click within one
// frame therefore has both edges set and held false.
struct State {
  bool pressed, held, released;
};

// Feeds hand-built events through the input object into the pointer and text state that the tests
// read. Those two are declared before the input object because it is constructed from them.
class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() { input_.SetSizes(540, 960, 540, 960); }
  State Frame(std::initializer_list<SDL_Event> events) {
    // The events go in before the frame begins, so the flags returned are the ones these events
    // caused.
    for (const SDL_Event& e : events) input_.Handle(e);
    pointer_.BeginFrame();
    return {pointer_.pressed(), pointer_.held(), pointer_.released()};
  }
  Pointer pointer_;
  TextInput text_;
  SdlInput input_{pointer_, &text_};
};

// The frame number goes into each message because a failure is reported at a line in this helper,
// which would not tell the calls apart.
void ExpectState(const State& s, bool pressed, bool held, bool released, int frame) {
  EXPECT_EQ(s.pressed, pressed) << "frame " << frame;
  EXPECT_EQ(s.held, held) << "frame " << frame;
  EXPECT_EQ(s.released, released) << "frame " << frame;
}

TEST_F(SdlInputTest, MousePressHoldReleaseSequenceWithBottomLeftOrigin) {
  ExpectState(Frame({Mouse(SDL_MOUSEMOTION, 10, 10)}), false, false, false, 0);
  ExpectState(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 0)}), true, true, false, 1);
  EXPECT_EQ(pointer_.position(), glm::vec2(100, 959)) << "the top row is 959 from the bottom";
  ExpectState(Frame({Mouse(SDL_MOUSEMOTION, 120, 959)}), false, true, false, 2);
  EXPECT_EQ(pointer_.position(), glm::vec2(120, 0));
  ExpectState(Frame({}), false, true, false, 3);
  ExpectState(Frame({Mouse(SDL_MOUSEBUTTONUP, 120, 959)}), false, false, true, 4);
  ExpectState(Frame({}), false, false, false, 5);
  // A click inside one frame reads as pressed and released in that frame.
  ExpectState(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), Mouse(SDL_MOUSEBUTTONUP, 5, 5)}), true, false, true, 6);
}

TEST_F(SdlInputTest, OtherButtonsAndTouchSynthesisedMouseEventsAreIgnored) {
  ExpectState(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)}), false, false, false, 0);
  // SDL gives this id to mouse events it makes up from touches. Finger events are handled in their
  // own right, so accepting these too would count one touch twice.
  ExpectState(Frame({Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}), false, false, false, 1);
}

TEST_F(SdlInputTest, FirstFingerIsThePointerOthersAreIgnored) {
  ExpectState(Frame({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)}), true, true, false, 0);
  // Fractions scale by the size less one, so 1.0 lands on the last pixel: x is 0.5 * 539 = 269.5,
  // and y flips to 0.75 * 959 = 719.25.
  EXPECT_NEAR(pointer_.position().x, 0.5f * 539, 1e-3);
  EXPECT_NEAR(pointer_.position().y, 0.75f * 959, 1e-3);
  // A second finger neither presses again nor moves the pointer, and lifting it releases nothing.
  ExpectState(Frame({Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f)}), false, true,
              false, 1);
  EXPECT_NEAR(pointer_.position().x, 0.5f * 539, 1e-3);
  ExpectState(Frame({Finger(SDL_FINGERUP, 8, 0.8f, 0.8f)}), false, true, false, 2);
  ExpectState(Frame({Finger(SDL_FINGERMOTION, 7, 0.0f, 1.0f)}), false, true, false, 3);
  EXPECT_EQ(pointer_.position(), glm::vec2(0, 0));
  ExpectState(Frame({Finger(SDL_FINGERUP, 7, 0.0f, 1.0f)}), false, false, true, 4);
  // Now the other finger could start a new press.
  ExpectState(Frame({Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)}), true, true, false, 5);
}

TEST_F(SdlInputTest, HighDensityWindowsScaleToDrawablePixels) {
  input_.SetSizes(270, 480, 540, 960);
  Frame({Mouse(SDL_MOUSEBUTTONDOWN, 135, 240)});
  // The drawable is twice the window each way, so (135, 240) becomes (270, 480) from the top, and
  // the flip gives 959 - 480 = 479.
  EXPECT_EQ(pointer_.position(), glm::vec2(270, 479));
}

TEST_F(SdlInputTest, TextAndEditingKeysReachTheTextInput) {
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "Bé");
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.sym = SDLK_BACKSPACE;
  SDL_Event enter = back;
  enter.key.keysym.sym = SDLK_RETURN;

  // Editing keys only count while a text field has focus; typed text always arrives.
  input_.Handle(back);
  text_.SetActive(true);
  for (const SDL_Event& e : {typed, back, enter}) input_.Handle(e);
  text_.BeginFrame();
  // Four events were handled, but the backspace sent before the field became active left nothing
  // behind.
  ASSERT_EQ(text_.events().size(), 3u);
  EXPECT_EQ(text_.events()[0].text, "Bé");
  EXPECT_EQ(text_.events()[1].kind, TextInput::Event::Kind::Backspace);
  EXPECT_EQ(text_.events()[2].kind, TextInput::Event::Kind::Enter);
  text_.BeginFrame();
  EXPECT_TRUE(text_.events().empty()) << "events last one frame";
}

}  // namespace
}  // namespace engine::input
