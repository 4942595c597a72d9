#include "runtime/files/wildcard_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zbx {
namespace {

// --- wildcard_match ----------------------------------------------------------------

TEST(WildcardMatch, StarsRunsAndCaseFolding) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*", "anything", true},
      {"*", "", true},
      {"*.*", "noext", true},  // the two catch-all patterns need no dot
      {"*.txt", "a.txt", true},
      {"*.txt", "B.TXT", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "x.txt.txt", true},  // the first ".txt" is not the end
      {"a*b*c", "abxbc", true},
      {"a*b*c", "abxbd", false},
      {"*ab", "aab", true},  // the run after '*' restarts one further on
      {"*aab", "aaab", true},
      {"a*a", "a", false},  // the name runs out before the pattern
      {"a*", "a", true},
      {"**b", "ab", true},
      {"*x*", "yyy", false},
      {"a?c", "abc", false},  // '?' is an ordinary character
      {"a?c", "a?c", true},
      {"ABC", "abc", true},
      {"abc", "abcd", false},
      {"abcd", "abc", false},
      {"\xc9t\xe9", "\xe9t\xe9", false},  // only A-Z and a-z fold
      {"_*", "_x", true},
      {"", "", true},
      {"", "a", false},
      {"sub/*.txt", "a.txt", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  EXPECT_TRUE(wildcard_match(nullptr, nullptr));
  EXPECT_TRUE(wildcard_match("*", nullptr));
  EXPECT_FALSE(wildcard_match(nullptr, "a"));
}

}  // namespace
}  // namespace zbx
