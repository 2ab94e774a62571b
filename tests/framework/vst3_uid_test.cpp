// The two layouts of a VST3 identifier's four words, and the text a host on each platform
// shows for them: the same words must read the same on Windows and on Linux.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/vst3/vst3_base.h"

namespace {

using vst3::Uid;
using vst3::uint32;

std::string Hex(uint32 value, int digits) {
  char text[9];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

uint32 Byte(const Uid& uid, int i) { return static_cast<unsigned char>(uid.bytes[i]); }

// A Linux host prints the sixteen bytes in order.
std::string ShownOnLinux(const Uid& uid) {
  std::string text;
  for (int i = 0; i < 16; ++i)
    text += Hex(Byte(uid, i), 2);
  return text;
}

// A Windows host reads the bytes as a GUID: a little-endian 32-bit field, two little-endian
// 16-bit fields, then eight single bytes.
std::string ShownOnWindows(const Uid& uid) {
  std::string text = Hex(Byte(uid, 0) | Byte(uid, 1) << 8 | Byte(uid, 2) << 16 | Byte(uid, 3) << 24, 8);
  text += Hex(Byte(uid, 4) | Byte(uid, 5) << 8, 4);
  text += Hex(Byte(uid, 6) | Byte(uid, 7) << 8, 4);
  for (int i = 8; i < 16; ++i)
    text += Hex(Byte(uid, i), 2);
  return text;
}

std::string Bytes(const Uid& uid) {
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i > 0)
      text += ' ';
    text += Hex(Byte(uid, i), 2);
  }
  return text;
}

TEST(Vst3Uid, EachPlatformLaysOutTheWordsAsItsHostsReadThem) {
  struct Case {
    uint32 words[4];
    const char* wordLayout;
    const char* comLayout;
  };
  const Case cases[] = {
      {{0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10},
       "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10",
       "04 03 02 01 06 05 08 07 09 0A 0B 0C 0D 0E 0F 10"},
      // FUnknown: in the COM layout the well-known {00000000-0000-0000-C000-000000000046}.
      {{0x00000000, 0x00000000, 0xC0000000, 0x00000046},
       "00 00 00 00 00 00 00 00 C0 00 00 00 00 00 00 46",
       "00 00 00 00 00 00 00 00 C0 00 00 00 00 00 00 46"},
      // The plug-in's class: its two words, then "BmVl" and "Zibp".
      {{0xF2AEE70D, 0x00DE4F4E, 0x426D566C, 0x5A696270},
       "F2 AE E7 0D 00 DE 4F 4E 42 6D 56 6C 5A 69 62 70",
       "0D E7 AE F2 DE 00 4E 4F 42 6D 56 6C 5A 69 62 70"},
  };
  for (const Case& c : cases) {
    const auto [w1, w2, w3, w4] = c.words;
    const std::string words = Hex(w1, 8) + Hex(w2, 8) + Hex(w3, 8) + Hex(w4, 8);
    SCOPED_TRACE(words);
    const Uid wordLaid = Uid::WordLayout(w1, w2, w3, w4);
    const Uid comLaid = Uid::ComLayout(w1, w2, w3, w4);
    EXPECT_EQ(Bytes(wordLaid), c.wordLayout);
    EXPECT_EQ(Bytes(comLaid), c.comLayout);
    // Either way the host shows the four words.
    EXPECT_EQ(ShownOnLinux(wordLaid), words);
    EXPECT_EQ(ShownOnWindows(comLaid), words);
#ifdef _WIN32
    EXPECT_TRUE(Uid::FromWords(w1, w2, w3, w4).Matches(comLaid.bytes));
#else
    EXPECT_TRUE(Uid::FromWords(w1, w2, w3, w4).Matches(wordLaid.bytes));
#endif
  }
}

} // namespace
