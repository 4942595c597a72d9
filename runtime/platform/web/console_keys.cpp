// The browser: the keys typed into the page (on the page or its canvas) with
// the Windows console's codes (console_keys.h). A listener installed when the
// program starts queues them, so keys typed before the first read are kept
// as a console keeps them; the queue holds at most 256 codes. Keys typed into
// a form field of the page stay the field's. The Meta (command) key and Alt
// without Ctrl leave a key to the browser.
//
// Waiting for a key yields to the browser (browser_wait.h); so does a poll
// finding none when the browser has had no turn for a frame's time, so that
// a loop polling read_key without sleeping still receives keys.
#include "runtime/platform/console_keys.h"

#include <emscripten.h>

#include "runtime/platform/web/browser_wait.h"

// JavaScript: the formatter would take its operators for C++ ones.
// clang-format off
EM_JS(void, zbx_keys_listen, (), {
  if (Module.zbxKeys) return;
  var queue = Module.zbxKeys = [];
  if (typeof window !== 'object') return;  // no page (Node.js): no keys
  var named = {
    Enter: [13], Backspace: [8], Tab: [9], Escape: [27],
    ArrowUp: [224, 72], ArrowDown: [224, 80], ArrowLeft: [224, 75], ArrowRight: [224, 77],
    Home: [224, 71], End: [224, 79], PageUp: [224, 73], PageDown: [224, 81],
    Insert: [224, 82], Delete: [224, 83],
    F1: [0, 59], F2: [0, 60], F3: [0, 61], F4: [0, 62], F5: [0, 63],
    F6: [0, 64], F7: [0, 65], F8: [0, 66], F9: [0, 67], F10: [0, 68],
    F11: [224, 133], F12: [224, 134]
  };
  // Code page 1252's characters from 0x80 to 0x9f; the rest up to 0xff are Latin-1's.
  var cp1252 = '\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f' +
               '\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178';
  // The browser keeps reloading, full screen and its developer tools.
  var browsers = { F5: 1, F11: 1, F12: 1 };
  function codes(event) {
    if (event.metaKey || event.isComposing) return null;
    if (Object.prototype.hasOwnProperty.call(named, event.key)) return named[event.key];
    if (event.key.length !== 1) return null;  // a modifier, a dead key, a media key
    var c = event.key.charCodeAt(0);
    if (event.ctrlKey && !event.altKey) {
      var letter = event.key.toLowerCase().charCodeAt(0);
      return letter >= 97 && letter <= 122 ? [letter - 96] : null;  // Ctrl+C is 3
    }
    if (event.altKey && !event.ctrlKey) return null;  // Ctrl+Alt is AltGr: its character counts
    if (c < 128 || (c >= 160 && c <= 255)) return [c];
    var at = cp1252.indexOf(event.key);
    return at >= 0 ? [128 + at] : null;
  }
  function inField(target) {
    if (!target || !target.tagName) return false;
    var tag = target.tagName.toLowerCase();
    return tag === 'input' || tag === 'textarea' || tag === 'select' || target.isContentEditable;
  }
  window.addEventListener('keydown', function (event) {
    if (inField(event.target)) return;
    var taken = codes(event);
    if (!taken) return;
    if (queue.length + taken.length <= 256) queue.push.apply(queue, taken);
    if (!browsers[event.key]) event.preventDefault();
  }, true);
});

EM_JS(int, zbx_keys_queued, (), { return Module.zbxKeys ? Module.zbxKeys.length : 0; });

EM_JS(int, zbx_keys_next, (), { return Module.zbxKeys && Module.zbxKeys.length ? Module.zbxKeys.shift() : -1; });
// clang-format on

namespace zbx::platform {

namespace {

// Listening from the start, like a console that buffers what is typed.
struct KeyListener {
  KeyListener() { zbx_keys_listen(); }
} listener;

bool waiting() {
  if (zbx_keys_queued() > 0) return true;
  browser_turn_if_due();
  return zbx_keys_queued() > 0;
}

int read_code() {
  while (zbx_keys_queued() == 0) {
    if (!browser_can_yield()) {
      warn_page_held();
      return -1;  // no key can arrive while the page is held: wait_key answers 0
    }
    browser_wait(10);
  }
  return zbx_keys_next();
}

constexpr KeyCalls kSystemCalls = {waiting, read_code};
KeyCalls calls = kSystemCalls;

}  // namespace

KeyCalls& key_calls() noexcept { return calls; }

const KeyCalls& system_key_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
