// The pedal's controls and keys against a fake engine: the key table, button state and
// drawing, the pedal body's choice of skin and its fallback, rendered off-screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_editor_engine.h"
#include "framework/igraphics/editor_delegate.h"
#include "framework/igraphics/igraphics.h"
#include "pedal_delegate.h"
#include "plugin/editor_layout.h"
#include "plugin/key_handler.h"
#include "plugin/pedal_body_control.h"
#include "plugin/push_button_control.h"

namespace {

using namespace iplug::igraphics;
using Calls = std::vector<std::string>;

// An opaque white ground makes the result of translucent drawing over it simple to work out.
constexpr IColor Paper{255, 255, 255, 255};

class FlatControl : public IControl {
public:
  FlatControl(const IRECT& r, IColor c) : IControl(r), color(c) {}
  void Draw(IGraphics& g) override { g.FillRect(color, GetRECT()); }
  IColor color;
};

// Draws whatever the test gives it; for reference pictures.
class LambdaControl : public IControl {
public:
  LambdaControl(const IRECT& r, std::function<void(IGraphics&)> f) : IControl(r), draw(std::move(f)) {}
  void Draw(IGraphics& g) override { draw(g); }
  std::function<void(IGraphics&)> draw;
};

using zib::test::PedalDelegate;

// The delegate must stay declared before g, because g is initialised from it in member order. Each
// test gets a fresh fixture, so the recorded calls and button states of one never reach another.
struct EditorFixture : ::testing::Test {
  std::shared_ptr<zib::test::FakeEditorEngine> engine = std::make_shared<zib::test::FakeEditorEngine>();
  PedalDelegate delegate;
  IGraphics* g = delegate.OpenEditor();
  std::vector<PixelRect> painted;

  // The result tells whether anything was dirty, which RepaintsOnlyWhenTheSkinChanges relies on to
  // prove that an idle editor draws nothing.
  bool Paint() {
    painted.clear();
    return g->PaintDirty(painted);
  }
  struct Rgb {
    int r, g, b;
  };
  // Takes the pixel as 0xRRGGBB and drops the top byte.
  Rgb At(int x, int y) const {
    const uint32_t p = g->GetPixel(x, y);
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
  }
};

// Keys.

using KeyFixture = EditorFixture;

// Calls the handler directly, without the graphics in between, and compares the whole call list,
// so a call too many or in the wrong order fails as well.
TEST_F(KeyFixture, TableOfKeys) {
  const zib::HandleKey handle(engine);
  struct Case {
    int vk;
    const char* text;
    Calls downCalls;
  };
  const Case cases[] = {
      {27, "", {"Menu down"}},         {77, "m", {"Menu down"}}, {37, "", {"A down"}},
      {65, "a", {"A down"}},           {39, "", {"B down"}},     {66, "b", {"B down"}},
      {32, " ", {"A down", "B down"}},
  };
  for (const auto& c : cases) {
    engine->recorded.calls.clear();
    EXPECT_TRUE(handle(iplug::IKeyPress(c.text, c.vk), false)) << c.vk;
    EXPECT_EQ(engine->recorded.calls, c.downCalls) << c.vk;
    engine->recorded.calls.clear();
    EXPECT_TRUE(handle(iplug::IKeyPress(c.text, c.vk), true)) << c.vk;
    // The expected releases are the presses with the word swapped and the order kept: "A down", "B
    // down" becomes "A up", "B up".
    Calls up = c.downCalls;
    for (std::string& s : up)
      s.replace(s.find("down"), 4, "up");
    EXPECT_EQ(engine->recorded.calls, up) << c.vk << ": A goes up before B too";
  }
  // Modifiers and case make no difference: the code is the key's.
  engine->recorded.calls.clear();
  EXPECT_TRUE(handle(iplug::IKeyPress("\x01", 65, false, true, false), false));
  EXPECT_TRUE(handle(iplug::IKeyPress("A", 65, true, false, true), true));
  EXPECT_EQ(engine->recorded.calls, (Calls{"A down", "A up"}));
}

TEST_F(KeyFixture, OtherKeysPassOn) {
  g->SetKeyHandlerFunc(zib::HandleKey(engine));
  // The codes 97, 98 and 109 are the characters a, b and m, each 32 above the key codes 65, 66 and
  // 77 of the table. A handler that matched characters instead of keys would wrongly take them.
  for (int vk : {0, 13, 38, 40, 67, 78, 97, 98, 109, 112})
    EXPECT_FALSE(g->OnKeyDown(10, 10, iplug::IKeyPress("", vk))) << vk;
  EXPECT_TRUE(engine->recorded.calls.empty());
  EXPECT_TRUE(g->OnKeyDown(10, 10, iplug::IKeyPress("b", 66)));
  EXPECT_TRUE(g->OnKeyUp(10, 10, iplug::IKeyPress("b", 66)));
  EXPECT_EQ(engine->recorded.calls, (Calls{"B down", "B up"}));
}

TEST_F(KeyFixture, HeldKeyWithRepeatIsOnePress) {
  const zib::HandleKey handle(engine);
  // Key repeat arrives as further downs with no up between them; five of these and one up must
  // count as a single press.
  for (int i = 0; i < 5; ++i)
    handle(iplug::IKeyPress("a", 65), false);
  EXPECT_TRUE(engine->IsButtonDown(0));
  handle(iplug::IKeyPress("a", 65), true);
  EXPECT_FALSE(engine->IsButtonDown(0));
  EXPECT_EQ(engine->TakePressCount(0), 1);
  EXPECT_EQ(engine->TakePressCount(1), 0);
}

TEST_F(KeyFixture, EscapeWhileMenuHeldByMouseIsNoSecondPress) {
  auto* menu = new zib::PushButtonControl(zib::MenuButtonRect, engine, zib::PushButtonControl::IndexMenu);
  g->AttachControl(menu);
  g->SetKeyHandlerFunc(zib::HandleKey(engine));
  g->OnMouseDown(148, 392, {});
  EXPECT_TRUE(engine->IsMenuHeld());
  // Taking the press also clears it, so the take after the Escape key would report true only if
  // that key had counted as a new press.
  EXPECT_TRUE(engine->TakeMenuPressed());
  g->OnKeyDown(148, 392, iplug::IKeyPress("", 27));
  EXPECT_FALSE(engine->TakeMenuPressed());
  g->OnKeyUp(148, 392, iplug::IKeyPress("", 27));
  // The mouse has not been released at this point: Menu has one held state, not one per source,
  // and whichever release comes first ends it.
  EXPECT_FALSE(engine->IsMenuHeld()) << "the key's release lets Menu go";
}

// Push buttons.

using ButtonFixture = EditorFixture;

TEST_F(ButtonFixture, TooltipsByIndex) {
  // Index 5 belongs to no button and is expected to read as Menu.
  const std::pair<int, const char*> cases[] = {
      {0, "A (key: A)"}, {1, "B (key: B)"}, {2, "Menu (key: M)"}, {5, "Menu (key: M)"}};
  for (auto [index, text] : cases)
    EXPECT_EQ(zib::PushButtonControl(zib::AButtonRect, engine, index).GetTooltip(), text);
}

TEST_F(ButtonFixture, DrawsUpAndDownFromTheEngine) {
  g->AttachControl(new FlatControl(g->GetBounds(), Paper));
  auto* a = static_cast<zib::PushButtonControl*>(
      g->AttachControl(new zib::PushButtonControl(zib::AButtonRect, engine, zib::PushButtonControl::IndexA)));
  ASSERT_TRUE(Paint());
  EXPECT_FALSE(a->IsDirty());
  // Up: the cap's top (row 400) is the light end of its gradient; ring and shadow around it.
  const Rgb capUp = At(99, 400), ring = At(99, 392), shadow = At(99, 441);
  EXPECT_NEAR(capUp.r, 55, 4);
  EXPECT_NEAR(capUp.b, 63, 4);
  EXPECT_NEAR(ring.r, 192, 4);
  EXPECT_NEAR(ring.b, 198, 4);
  // 255 * (1 - 60 / 255) = 195.
  EXPECT_NEAR(shadow.r, 195, 12) << "black at alpha 60 over the paper";
  EXPECT_EQ(At(74, 391).r, 255) << "outside the ellipse";

  engine->SetButton(0, true); // by key or by another editor: the button follows
  // Nothing was called on the control itself: it has to notice that the engine's state differs
  // from what it last drew.
  EXPECT_TRUE(a->IsDirty());
  ASSERT_TRUE(Paint());
  EXPECT_FALSE(a->IsDirty());
  const Rgb capDown = At(99, 400);
  EXPECT_NEAR(capDown.r, 18, 3);
  EXPECT_NEAR(capDown.b, 22, 3);
  EXPECT_EQ(At(99, 392).r, ring.r) << "the ring stays";
  EXPECT_EQ(At(99, 441).r, shadow.r) << "the shadow stays";
  // The cap sank by 1.5: its border row just below the up cap's bottom (432.2) is now cap.
  EXPECT_NE(At(99, 432).r, 0);

  engine->SetButton(0, false);
  ASSERT_TRUE(Paint());
  EXPECT_EQ(At(99, 400).r, capUp.r);
}

// The button that took the press keeps the mouse until the release. B must record nothing when the
// pointer passes over it and lets go there, and A must still get its release, or it would stay
// held.
TEST_F(ButtonFixture, MousePressAndReleaseEvenOffTheButton) {
  for (auto [index, rect] : {std::pair{0, zib::AButtonRect}, {1, zib::BButtonRect}})
    g->AttachControl(new zib::PushButtonControl(rect, engine, index));
  g->OnMouseMove(99, 415, {});
  g->OnMouseDown(99, 415, {});
  EXPECT_TRUE(engine->IsButtonDown(0));
  g->OnMouseMove(196, 415, {}); // over B while held
  g->OnMouseUp(196, 415, {});
  EXPECT_FALSE(engine->IsButtonDown(0));
  EXPECT_FALSE(engine->IsButtonDown(1));
  EXPECT_EQ(engine->recorded.calls, (Calls{"A down", "A up"}));
  g->OnMouseDown(196, 415, {});
  g->OnMouseUp(196, 415, {});
  EXPECT_EQ(engine->recorded.calls, (Calls{"A down", "A up", "B down", "B up"}));
}

// Pedal body.

using PedalFixture = EditorFixture;

// The position in the list is the skin number. A missing calico leaves an empty bitmap in slot 1,
// so that guitar stays at 2.
std::vector<IBitmap> Skins(IGraphics& g, bool withCalico = true) {
  return {g.LoadBitmap("face.png"), withCalico ? g.LoadBitmap("face-calico.png") : IBitmap{},
          g.LoadBitmap("face-guitar.png")};
}

// The pixels a face shows when drawn alone, fitted the way the pedal body fits it.
std::vector<uint32_t> FacePixels(const IBitmap& face) {
  // A second editor gives the reference its own surface, leaving the one under test untouched.
  PedalDelegate d;
  IGraphics& ref = *d.OpenEditor();
  ref.AttachControl(new LambdaControl(ref.GetBounds(), [&face](IGraphics& gr) {
    // The height is 710.6874 and not the editor's 711 because the samples are compared for
    // equality, and a slightly different scale could change them.
    gr.DrawFittedBitmap(face, IRECT{0.0f, 0.0f, 296.0f, 710.6874f});
  }));
  std::vector<PixelRect> painted;
  ref.PaintDirty(painted);
  std::vector<uint32_t> px;
  // 92 rows (40 to 677) by 48 columns (30 to 265) give 4416 pixels. Sample must walk the same grid
  // in the same order, since the two lists are compared element by element.
  for (int y = 40; y < 680; y += 7)
    for (int x = 30; x < 270; x += 5)
      px.push_back(ref.GetPixel(x, y));
  return px;
}

std::vector<uint32_t> Sample(IGraphics& g) {
  std::vector<uint32_t> px;
  for (int y = 40; y < 680; y += 7)
    for (int x = 30; x < 270; x += 5)
      px.push_back(g.GetPixel(x, y));
  return px;
}

TEST_F(PedalFixture, ShowsTheEngineSkinElseClassic) {
  const std::vector<IBitmap> faces = Skins(*g);
  const std::vector<uint32_t> classic = FacePixels(faces[0]), calico = FacePixels(faces[1]),
                              guitar = FacePixels(faces[2]);
  // If two faces gave the same samples, the comparisons below could pass with the wrong skin on
  // show.
  ASSERT_NE(classic, calico);
  ASSERT_NE(classic, guitar);
  auto* body = static_cast<zib::PedalBodyControl*>(
      g->AttachControl(new zib::PedalBodyControl(g->GetBounds(), faces, engine)));
  EXPECT_TRUE(body->GetIgnoreMouse());
  // 7 and -1 lie outside the list on either side and must fall back to classic. The closing 2
  // shows that the fallback does not stick once a valid skin returns.
  const std::pair<int32_t, const std::vector<uint32_t>*> cases[] = {
      {0, &classic}, {1, &calico}, {2, &guitar}, {7, &classic}, {-1, &classic}, {2, &guitar}};
  for (auto [skin, expected] : cases) {
    engine->SetShownSkin(skin);
    // Some neighbouring cases, 7 and -1, show the same face, so the repaint is forced here and
    // does not depend on the body seeing a change; RepaintsOnlyWhenTheSkinChanges tests that part.
    body->SetDirty();
    ASSERT_TRUE(Paint());
    EXPECT_EQ(Sample(*g), *expected) << "skin " << skin;
  }
}

TEST_F(PedalFixture, MissingSkinImageShowsClassic) {
  auto* body = g->AttachControl(new zib::PedalBodyControl(g->GetBounds(), Skins(*g, false), engine));
  engine->SetShownSkin(1);
  ASSERT_TRUE(Paint());
  EXPECT_EQ(Sample(*g), FacePixels(g->LoadBitmap("face.png")));
  // The fallback has to count as drawn for skin 1; a body that kept waiting for the missing
  // picture would stay dirty and be painted again on each pass.
  EXPECT_FALSE(body->IsDirty());
}

TEST_F(PedalFixture, FallbackBodyWithoutSkins) {
  // With an empty list there is not even a classic face to fall back on, so the body must draw
  // itself in plain colours.
  g->AttachControl(new zib::PedalBodyControl(g->GetBounds(), {}, engine));
  ASSERT_TRUE(Paint());
  const Rgb body = At(148, 500), surround = At(35, 75), corner = At(2, 2), outline = At(148, 0);
  // A channel holds at most 255, so a sum of 765 is reached by pure white alone.
  EXPECT_EQ(body.r + body.g + body.b, 3 * 255);
  EXPECT_EQ(surround.r, 10);
  EXPECT_EQ(surround.g, 11);
  EXPECT_EQ(surround.b, 13);
  EXPECT_EQ(corner.r, 38);
  EXPECT_EQ(corner.g, 42);
  EXPECT_EQ(corner.b, 46);
  EXPECT_EQ(outline.r, 205);
  EXPECT_EQ(outline.g, 200);
  EXPECT_EQ(outline.b, 192);
}

TEST_F(PedalFixture, RepaintsOnlyWhenTheSkinChanges) {
  auto* body = g->AttachControl(new zib::PedalBodyControl(g->GetBounds(), Skins(*g), engine));
  EXPECT_TRUE(body->IsDirty()) << "never drawn";
  ASSERT_TRUE(Paint());
  EXPECT_FALSE(body->IsDirty());
  // Paint returns false only if no control at all is dirty, which is why the body is the sole
  // control attached here.
  EXPECT_FALSE(Paint()) << "unchanged skin, nothing else dirty";
  engine->SetShownSkin(2);
  EXPECT_TRUE(body->IsDirty());
  ASSERT_TRUE(Paint());
  EXPECT_FALSE(body->IsDirty());
}

} // namespace
