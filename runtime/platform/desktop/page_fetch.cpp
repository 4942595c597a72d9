// A desktop program is no page: its downloads take the socket path, so the
// browser's entries are never called and answer a network failure.
#include "runtime/platform/page_fetch.h"

namespace zbx::platform {

namespace {

bool not_in_page() { return false; }

int no_open(const char*, int, const char*, int, char* reason, int reason_size) {
  if (reason_size > 0) reason[0] = '\0';
  return -kPageFetchNetwork;
}

int no_read(int, void*, int, int, char* reason, int reason_size) {
  if (reason_size > 0) reason[0] = '\0';
  return -kPageFetchNetwork;
}

void no_close(int) {}

}  // namespace

PageFetchCalls& page_fetch_calls() noexcept {
  static PageFetchCalls calls = {not_in_page, no_open, no_read, no_close};
  return calls;
}

}  // namespace zbx::platform
