// The message box's geometry: lines, wrapping of long paths, buttons inside the box.
#include <gtest/gtest.h>

#include <string>

#include "framework/app/message_box.h"

namespace {

using iplug::LayoutMessageBox;
using iplug::MessageBoxAnswer;
using iplug::MessageBoxButtons;

// Seven pixels a byte: wide enough that a long path must wrap.
float Measure(std::string_view s) { return 7.0f * static_cast<float>(s.size()); }

TEST(MessageBoxLayout, SavedQuestionKeepsItsLinesAndOffersYesThenNo) {
  // Each newline starts a line, and the empty line between two newlines is kept. The path is 39
  // bytes, 273 pixels by Measure, and must still fit on one line.
  const auto l = LayoutMessageBox("Screenshot saved to:\n/tmp/Zib_screenshot_20261124_153000.png\n\nOpen it?",
                                  MessageBoxButtons::YesNo, Measure);
  ASSERT_EQ(l.lines.size(), 4u);
  EXPECT_EQ(l.lines[0], "Screenshot saved to:");
  EXPECT_EQ(l.lines[1], "/tmp/Zib_screenshot_20261124_153000.png");
  EXPECT_EQ(l.lines[2], "");
  EXPECT_EQ(l.lines[3], "Open it?");
  ASSERT_EQ(l.buttons.size(), 2u);
  EXPECT_EQ(l.buttons[0].answer, MessageBoxAnswer::Yes);
  EXPECT_STREQ(l.buttons[0].label, "Yes");
  EXPECT_EQ(l.buttons[1].answer, MessageBoxAnswer::No);
  EXPECT_STREQ(l.buttons[1].label, "No");
  // Yes ends at or before the left edge of No, which fixes their order on screen as well as in the
  // vector.
  EXPECT_LE(l.buttons[0].x + l.buttons[0].w, l.buttons[1].x) << "buttons overlap";
  // Every line fits, and the text ends above the buttons.
  for (const std::string& line : l.lines)
    EXPECT_LE(l.textX + Measure(line), l.width - l.textX) << line;
  // Baselines are lineHeight apart, so the last of the four lines sits three steps below the
  // first.
  const int lastBaseline = l.firstBaseline + 3 * l.lineHeight;
  EXPECT_LT(lastBaseline, l.buttons[0].y);
  for (const auto& b : l.buttons) {
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.x + b.w, l.width);
    EXPECT_LE(b.y + b.h, l.height);
  }
}

// The short text stays one line, and the single button answers Ok, so a caller cannot mistake it
// for Yes or No.
TEST(MessageBoxLayout, ErrorHasOneOkButton) {
  const auto l = LayoutMessageBox("Failed to save screenshot", MessageBoxButtons::Ok, Measure);
  ASSERT_EQ(l.lines.size(), 1u);
  ASSERT_EQ(l.buttons.size(), 1u);
  EXPECT_EQ(l.buttons[0].answer, MessageBoxAnswer::Ok);
  EXPECT_STREQ(l.buttons[0].label, "OK");
}

TEST(MessageBoxLayout, ALongPathWrapsBetweenFoldersAndLosesNothing) {
  // Ten folders of 8 bytes, two of 9 and a file name of 35 make 133 bytes, or 931 pixels by
  // Measure.
  std::string path;
  for (int i = 0; i < 12; ++i)
    path += "/folder" + std::to_string(i);
  path += "/Zib_screenshot_20261124_153000.png";
  const auto l = LayoutMessageBox(path, MessageBoxButtons::YesNo, Measure);
  ASSERT_GT(l.lines.size(), 1u);
  // Joining the lines with nothing between them must give the path back, so a break may neither
  // drop a character nor add a hyphen or space.
  std::string joined;
  for (const std::string& line : l.lines) {
    EXPECT_LE(l.textX + Measure(line), l.width - l.textX) << line;
    joined += line;
  }
  EXPECT_EQ(joined, path);
  // The last line is left out because it ends with the file name. Each earlier one must end in a
  // slash: the break comes after the separator, not before it.
  for (size_t i = 0; i + 1 < l.lines.size(); ++i)
    EXPECT_EQ(l.lines[i].back(), '/') << "broken inside a folder name: " << l.lines[i];
}

// The word has no slash or space to break at, and its 300 bytes measure 2100 pixels, so the layout
// has to split it between characters.
TEST(MessageBoxLayout, AnUnbreakableLineBreaksAnywhereButNeverInsideACharacter) {
  std::string word;
  for (int i = 0; i < 150; ++i)
    word += "\xc3\xa4"; // two bytes each
  const auto l = LayoutMessageBox(word, MessageBoxButtons::Ok, Measure);
  ASSERT_GT(l.lines.size(), 1u);
  std::string joined;
  for (const std::string& line : l.lines) {
    // Each character takes two bytes, so an odd length would mean that a break fell between them.
    EXPECT_EQ(line.size() % 2, 0u) << "a character was cut";
    joined += line;
  }
  EXPECT_EQ(joined, word);
}

} // namespace
