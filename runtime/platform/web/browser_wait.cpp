#include "runtime/platform/web/browser_wait.h"

#include <emscripten.h>
#include <time.h>

#include <cerrno>

// The Asyncify runtime is in the page's script only when the program was linked with it.
// JavaScript: the formatter would take its operators for C++ ones.
// clang-format off
EM_JS(int, zbx_asyncify_linked, (), { return typeof Asyncify === 'object' ? 1 : 0; });

EM_JS(void, zbx_warn_page_held, (), {
  console.warn('Zembrix: this program was linked without -sASYNCIFY: while it waits it holds the browser, ' +
               'so the page will not stay responsive (no repaint, no keys, no timers) until it ends. ' +
               'Link it with -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536, as the build_html5 commands do (share/zbx/html5_flags.txt).');
});
// clang-format on

namespace zbx::platform {

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kTaskStepMs = 10.0;  // a wait runs its task this often

double last_turn_ms = 0;  // when the browser last had control
bool leaving = false;     // the page is being left: no more turns for the browser

double now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void hold_page(std::uint32_t ms) {
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool browser_can_yield() {
  static const bool linked = zbx_asyncify_linked() != 0;
  return linked && !leaving;
}

void set_page_leaving() { leaving = true; }

void warn_page_held() {
  static bool said = false;
  if (said || leaving) return;
  said = true;
  zbx_warn_page_held();
}

void browser_wait(std::uint32_t ms) {
  run_wait_task();
  if (leaving) return;  // the page is going: no time passes for it any more
  if (!browser_can_yield()) {
    warn_page_held();
    hold_page(ms);
    return;
  }
  if (!has_wait_task()) {
    emscripten_sleep(ms);
    last_turn_ms = now_ms();
    return;
  }
  const double end = now_ms() + ms;
  for (;;) {  // the task's turns between the browser's, 10 ms apart at most
    const double left = end - now_ms();
    emscripten_sleep(left >= kTaskStepMs ? static_cast<unsigned>(kTaskStepMs)
                     : left > 0          ? static_cast<unsigned>(left)
                                         : 0u);
    last_turn_ms = now_ms();
    run_wait_task();
    if (now_ms() >= end) return;
  }
}

void browser_turn_if_due() {
  if (!browser_can_yield()) return;
  if (now_ms() - last_turn_ms < kFrameMs) return;
  browser_wait(0);
}

}  // namespace zbx::platform
