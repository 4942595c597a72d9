// Any bytes as a pattern and a name (split at the first zero byte): the match
// must stay inside both texts, take time in proportion to their product, and
// agree with a plain table of which pattern prefix matches which name prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/wildcard_match.h"

namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// reach[j] after pattern prefix i: whether it matches the name's first j bytes.
bool reference_match(const std::string& pattern, const std::string& name) {
  if (pattern == "*" || pattern == "*.*") return true;
  std::vector<char> reach(name.size() + 1, 0), next(name.size() + 1, 0);
  reach[0] = 1;
  for (char p : pattern) {
    if (p == '*') {
      for (std::size_t j = 1; j <= name.size(); ++j) reach[j] = reach[j] || reach[j - 1];
      continue;
    }
    next.assign(name.size() + 1, 0);
    for (std::size_t j = 0; j < name.size(); ++j) next[j + 1] = reach[j] && fold(p) == fold(name[j]);
    reach.swap(next);
  }
  return reach[name.size()] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find('\0');
  const std::string pattern = bytes.substr(0, cut);
  std::string name = cut == std::string::npos ? std::string() : bytes.substr(cut + 1);
  name = name.substr(0, name.find('\0'));
  if (zbx::wildcard_match(pattern.c_str(), name.c_str()) != reference_match(pattern, name)) std::abort();
  if (!zbx::wildcard_match(name.c_str(), name.c_str()) && name.find('*') == std::string::npos) std::abort();
  return 0;
}
