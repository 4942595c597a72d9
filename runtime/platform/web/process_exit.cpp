// The browser: the page's runtime outlives the program (Emscripten links
// without EXIT_RUNTIME, whose atexit keeps nothing), so the steps that write
// back an INI file or the line-file cache are kept here and run by
// exit_process, as a process's exit would run them. The page then hears of
// the end (Module.zbxExit, share/zembrix_page.html): Emscripten's own exit
// also passes when main returns to wait, which is no end.
#include "runtime/platform/process_exit.h"

#include <emscripten.h>

#include <cstdlib>
#include <vector>

// clang-format off
EM_JS(void, zbx_page_exit, (int code), {
  if (typeof Module.zbxExit === "function") Module.zbxExit(code);
});
// clang-format on

namespace zbx::platform {

namespace {

std::vector<void (*)()>& steps() {
  static std::vector<void (*)()>* list = new std::vector<void (*)()>;  // never destroyed
  return *list;
}

}  // namespace

void at_process_exit(void (*step)()) { steps().push_back(step); }

void exit_process(int code) {
  std::vector<void (*)()>& list = steps();
  while (!list.empty()) {  // a step may register another, which runs next
    void (*step)() = list.back();
    list.pop_back();
    step();
  }
  zbx_page_exit(code);
  std::exit(code);
}

}  // namespace zbx::platform
