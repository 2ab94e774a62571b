// Buttons, Menu and display clicks from the UI side to the game thread.
#include <sstream>
#include <string>

#include "engine_fixture.h"

namespace {

// One scenario of the table below. The steps are separated by blanks and run in order against a
// single engine, so each one sees the state the earlier ones left.
struct ButtonScript {
  const char* name;
  int button;
  // d/u: the editor presses or releases the button; 1/0: the game polls it and expects held or
  // not; cN: the game takes the press count and expects N.
  const char* steps;
};

// The rows pin one rule: a press reads as held for at least two polls, however short it was. With
// "d 1 u 1 0" one poll is used before the release, so one more reads held; after four held polls
// the release shows at once. Taking the count empties it, hence c1 and then c0.
const ButtonScript ButtonScripts[] = {
    {"press and release between frames", 0, "d u 1 1 0 c1 c0"},
    {"held across four polls", 0, "d 1 1 1 1 u 0 c1"},
    {"released after one poll reads held once more", 1, "d 1 u 1 0"},
    {"two presses between frames", 0, "d u d u 1 1 0 c2 c0"},
    {"key repeat counts one press", 1, "d d d u c1 1 1 0"},
    {"a press after the hold ran out is new", 0, "d u 1 1 0 d u 1 1 0 c2"},
    {"no press", 1, "0 c0"},
};

// GoogleTest finds this by argument-dependent lookup and prints the script's name instead of the
// raw bytes of the struct.
void PrintTo(const ButtonScript& script, std::ostream* out) { *out << script.name; }

class ButtonTest : public EngineTest, public ::testing::WithParamInterface<ButtonScript> {};

TEST_P(ButtonTest, PollsAndCountsFollowTheScript) {
  zib::Engine engine;
  const ButtonScript& script = GetParam();
  // Gives the opposite button only for indexes 0 and 1, so a script must use one of these.
  const int other = 1 - script.button;
  std::istringstream steps(script.steps);
  std::string step;
  for (int index = 0; steps >> step; ++index) {
    SCOPED_TRACE("step " + std::to_string(index) + ": " + step);
    if (step == "d" || step == "u") {
      // IsButtonDown must follow the editor at once, while the game's polls may still read held
      // after a release.
      engine.SetButton(script.button, step == "d");
      EXPECT_EQ(engine.IsButtonDown(script.button), step == "d");
    } else if (step[0] == 'c') {
      EXPECT_EQ(OnGame(engine, [&](zib::GameHardware& hw) { return hw.TakePressCount(script.button); }),
                std::stoi(step.substr(1)));
    } else {
      // Polls exactly once per step, because a poll can use up part of the minimum hold; a second
      // read here would shift the later expectations.
      EXPECT_EQ(OnGame(engine, [&](zib::GameHardware& hw) { return hw.ReadButton(script.button); }),
                step == "1");
    }
  }
  // The other button saw none of it.
  EXPECT_FALSE(OnGame(engine, [&](zib::GameHardware& hw) { return hw.ReadButton(other); }));
  EXPECT_EQ(OnGame(engine, [&](zib::GameHardware& hw) { return hw.TakePressCount(other); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ButtonTest, ::testing::ValuesIn(ButtonScripts), [](const auto& info) {
  std::string name;
  // GoogleTest accepts only letters, digits and underscores in these names, and they must be
  // unique: "no press" becomes "no_press".
  for (const char* c = info.param.name; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

TEST_F(EngineTest, MenuIsPressedOncePerDownEdge) {
  zib::Engine engine;
  auto takePressed = [&] {
    return OnGame(engine, [](zib::GameHardware& hw) { return hw.TakeMenuPressed(); });
  };
  auto down = [&] { return OnGame(engine, [](zib::GameHardware& hw) { return hw.IsMenuDown(); }); };
  EXPECT_FALSE(takePressed());
  engine.SetMenu(true);
  engine.SetMenu(true); // key repeat
  EXPECT_TRUE(engine.IsMenuHeld());
  EXPECT_TRUE(down());
  EXPECT_TRUE(takePressed());
  EXPECT_FALSE(takePressed());
  engine.SetMenu(false);
  EXPECT_FALSE(down());
  EXPECT_FALSE(takePressed());
  engine.SetMenu(true);
  engine.SetMenu(false); // a press shorter than a frame is still one press
  EXPECT_FALSE(down());
  EXPECT_TRUE(takePressed());
}

TEST_F(EngineTest, TouchGivesTheLatestClickOnce) {
  zib::Engine engine;
  struct Taken {
    bool got;
    int x, y;
  };
  auto take = [&] {
    return OnGame(engine, [](zib::GameHardware& hw) {
      // Unequal values that no click here uses, so a coordinate written without a click would
      // show.
      Taken t{false, -7, -9};
      t.got = hw.TakeTouch(t.x, t.y);
      return t;
    });
  };
  Taken none = take();
  EXPECT_FALSE(none.got);
  EXPECT_EQ(none.x, -7); // left alone
  EXPECT_EQ(none.y, -9);

  engine.SetTouch(127, 127);
  Taken corner = take();
  EXPECT_TRUE(corner.got);
  EXPECT_EQ(corner.x, 127);
  EXPECT_EQ(corner.y, 127);
  EXPECT_FALSE(take().got);

  engine.SetTouch(5, 100);
  // The origin is a valid click, so zero coordinates cannot stand for "no click".
  engine.SetTouch(0, 0); // replaces the click not yet taken
  Taken origin = take();
  EXPECT_TRUE(origin.got);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
  EXPECT_FALSE(take().got);
}

} // namespace

namespace {

TEST_F(EngineTest, IndexesOutsideTheTablesAreHarmless) {
  zib::Engine engine;
  engine.SetButton(2, true);
  engine.SetButton(-1, true);
  OnGame(engine, [](zib::GameHardware& hw) {
    EXPECT_FALSE(hw.ReadButton(2));
    EXPECT_EQ(hw.TakePressCount(-1), 0);
    // SaveKeyCount is the first index past the last key; the write is dropped and the read below
    // gives 0.
    hw.WriteValue(zib::SaveKeyCount, 5);
    hw.WriteValue(-1, 5);
    EXPECT_EQ(hw.ReadValue(zib::SaveKeyCount), 0u);
    EXPECT_EQ(hw.ReadValue(-1), 0u);
    EXPECT_FALSE(hw.ReadButton(0)); // the real buttons saw nothing
  });
}

} // namespace
