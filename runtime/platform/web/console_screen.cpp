// The browser: the console is the page's output area (the element "output",
// as in the Zembrix page and Emscripten's own). The Zembrix page draws it
// (share/zembrix_page.html: Module.zbxClear, zbxConsoleSize, zbxSetAttribute,
// zbxPart): its size in character cells and the console's 16 colours. A page
// without those calls gets what Emscripten's stock page can show: clearing
// empties the element, no size, no colours.
#include "runtime/platform/console_screen.h"

#include <emscripten.h>

// JavaScript: the formatter would take its operators for C++ ones.
// clang-format off
EM_JS(int, zbx_clear_output, (), {
  if (typeof Module.zbxClear === "function") {
    Module.zbxClear();
    return 0;
  }
  var output = typeof document === "object" ? document.getElementById("output") : null;
  if (!output) return -1;  // no output area: what system answers when no command can run
  if (output.tagName && output.tagName.toLowerCase() === "textarea") output.value = "";
  else output.textContent = "";
  return 0;
});

EM_JS(int, zbx_output_size, (int* columns, int* rows), {
  var size = typeof Module.zbxConsoleSize === "function" ? Module.zbxConsoleSize() : null;
  if (!size || !(size[0] > 0) || !(size[1] > 0)) return 0;
  HEAP32[columns >> 2] = size[0];
  HEAP32[rows >> 2] = size[1];
  return 1;
});

// The part of a line already written keeps the colours it was written in:
// what the terminal layer holds back until the line feed goes out first.
EM_JS(int, zbx_set_output_attribute, (unsigned attribute), {
  if (typeof Module.zbxSetAttribute !== "function") return 0;
  if (typeof Module.zbxPart === "function") {
    [1, 2].forEach(function(fd) {
      var stream = FS.getStream(fd);
      var tty = stream && stream.tty;
      if (!tty || !tty.output || tty.output.length === 0) return;
      var text = UTF8ArrayToString(tty.output, 0);
      tty.output = [];
      Module.zbxPart(text, fd);
    });
  }
  Module.zbxSetAttribute(attribute);
  return 1;
});
// clang-format on

namespace zbx::platform {

namespace {

int clear() { return zbx_clear_output(); }
bool size(int* columns, int* rows) { return zbx_output_size(columns, rows) != 0; }
int set_attribute(unsigned attribute) { return zbx_set_output_attribute(attribute); }

constexpr ScreenCalls kSystemCalls = {clear, size, set_attribute};
ScreenCalls calls = kSystemCalls;

}  // namespace

ScreenCalls& screen_calls() noexcept { return calls; }

const ScreenCalls& system_screen_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
