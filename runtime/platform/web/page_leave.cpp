// The browser: pagehide runs the program's end. The program is then waiting
// (Asyncify keeps its stack aside), so the end runs beside it; it never comes
// back from that wait, since the page's callbacks stop after the end.
#include "runtime/platform/page_leave.h"

#include <emscripten.h>

#include "runtime/platform/web/browser_wait.h"

namespace {

void (*leave_end)() = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void zbx_page_left() {
  void (*end)() = leave_end;
  if (end == nullptr) return;
  leave_end = nullptr;
  zbx::platform::set_page_leaving();
  end();
}

// JavaScript: the formatter would take its operators for C++ ones; double
// quotes only (the C preprocessor reads '' as an empty character).
// clang-format off
EM_JS(void, zbx_page_leave_listen, (), {
  if (typeof window !== "object" || Module.zbxLeaveListening) return;
  Module.zbxLeaveListening = true;
  window.addEventListener("pagehide", function() {
    var left = Module["_zbx_page_left"];
    if (typeof left !== "function") return;
    try {
      left();
    } catch (thrown) {  // the end leaves through exit(): ExitStatus
      if (thrown !== "unwind" && !(thrown && thrown.name === "ExitStatus")) console.error(thrown);
    }
    ABORT = true;  // the wait the program was in never resumes
  });
});
// clang-format on

namespace zbx::platform {

void on_page_left(void (*end)()) {
  leave_end = end;
  zbx_page_leave_listen();
}

}  // namespace zbx::platform
