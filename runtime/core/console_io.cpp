#include "runtime/core/console_io.h"

#include <cstdio>
#include <cstring>

namespace zbx {

void print_text(const char* text) {
  if (text != nullptr) std::fwrite(text, 1, std::strlen(text), stdout);
  std::fflush(stdout);
}

void print_error_text(const char* text) {
  if (text != nullptr) std::fwrite(text, 1, std::strlen(text), stderr);
  std::fflush(stderr);
}

RtString& read_line(RtString& out) {
  char buffer[kReadLineLimit + 1];
  std::int32_t n = 0;
  bool line_feed = false;
  while (n < kReadLineLimit) {
    int c = std::getc(stdin);
    if (c == EOF) break;
    if (c == '\n') {
      line_feed = true;
      break;
    }
    buffer[n++] = static_cast<char>(c);
  }
  if (std::ferror(stdin)) n = 0;  // a read error gives the empty text
  // The Windows console stream turns CR LF into LF; do the same everywhere.
  if (line_feed && n > 0 && buffer[n - 1] == '\r') --n;
  out.assign_bytes(buffer, n);
  return out;
}

}  // namespace zbx
