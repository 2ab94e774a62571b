#include <gtest/gtest.h>

#include <climits>

#include "engine/version_compare.h"

namespace zib {
namespace {

struct SplitCase {
  const char* text;
  std::vector<int32_t> parts;
};

TEST(SplitVersion, ReadsPartsAsAtolDoesWithA32BitLong) {
  const SplitCase cases[] = {
      {"1.0.0", {1, 0, 0}},
      {"", {}},
      {"1.0.", {1, 0}},           // no empty last part
      {"1..2", {1, 0, 2}},        // empty inner part counts 0
      {".5", {0, 5}},             // empty first part
      {"1.0.0-beta", {1, 0, 0}},  // rest of a part ignored
      {"v2.0", {0, 0}},           // letter before the digits
      {" 3.\t-4.+5", {3, -4, 5}}, // white space and signs
      {"2147483647.2147483648", {INT32_MAX, INT32_MAX}},
      {"-2147483648.-2147483649.99999999999999999999", {INT32_MIN, INT32_MIN, INT32_MAX}},
      {"abc", {0}},
      {"1.2.3.4.5.6", {1, 2, 3, 4, 5, 6}},
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(SplitVersion(c.text), c.parts) << '"' << c.text << '"';
}

struct NewerCase {
  const char* candidate;
  const char* current;
  bool newer;
};

TEST(IsNewerVersion, ComparesPartByPartAsSignedNumbers) {
  const NewerCase cases[] = {
      {"1.0.1", "1.0.0", true},
      {"1.0", "1.0.0", false},
      {"1.0.0", "1.0", false},
      {"1.0.0", "1.0.0", false},
      {"0.9.9", "1.0.0", false},
      {"1.10", "1.9", true}, // numbers, not text
      {"1.9", "1.10", false},
      {"2", "1.9.9", true},
      {"1.0.0-beta", "1.0.0", false},
      {"v2.0", "1.0.0", false},    // letter-prefixed first part counts 0
      {"release", "1.0.0", false}, // letters only read as 0
      {"1.0.0.1", "1.0.0", true},  // the shorter list padded with zeros
      {"1.0.0.0", "1.0.0", false},
      {"-1", "0", false}, // signed comparison
      {"0", "-1", true},
      {"3000000000", "2147483647", false}, // both saturate to the same limit
      {"1..1", "1.0.0", true},
  };
  for (const NewerCase& c : cases)
    EXPECT_EQ(IsNewerVersion(c.candidate, c.current), c.newer)
        << '"' << c.candidate << "\" against \"" << c.current << '"';
}

} // namespace
} // namespace zib
