/*
 * Matches a name against a pattern in one loop, without recursion or allocation, going back only
 * to the latest '*' on a mismatch.
 */
#include "runtime/files/wildcard_match.h"

#include <cstring>

namespace zbx {

namespace {

unsigned char fold_case(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool same_character(char pattern, char name) {
  return fold_case(static_cast<unsigned char>(pattern)) == fold_case(static_cast<unsigned char>(name));
}

}  // namespace

bool wildcard_match(const char* pattern, const char* name) {
  if (pattern == nullptr) pattern = "";
  if (name == nullptr) name = "";
  if (std::strcmp(pattern, "*") == 0 || std::strcmp(pattern, "*.*") == 0) return true;
  const char* star = nullptr;  // the last '*' seen
  const char* resume = name;   // where the run it matches ends for now
  while (*name != 0) {
    // Tested before equality, or a '*' in the name would use up the pattern's '*' as a plain
    // character.
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern != 0 && same_character(*pattern, *name)) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      // With "a*bc" and "abbc", 'c' fails on the second 'b', so matching restarts there.
      pattern = star + 1;  // let the '*' take one more character
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

}  // namespace zbx
