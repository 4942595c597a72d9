// The browser's fetch() behind the page's downloads. The program waits for
// each answer through Asyncify, so the page stays alive meanwhile; without
// Asyncify it cannot wait, and every download fails at once.
//
// Requests are asked with mode "same-origin": the browser itself refuses any
// other origin (no request leaves the page), and its reason is handed back.
// cache "no-store": every download asks the server again, as over a socket.
// The body comes in the parts the browser reads; a part larger than the
// program's buffer is handed over in pieces.
#include "runtime/platform/page_fetch.h"

#include <emscripten.h>

#include "runtime/platform/web/browser_wait.h"

// JavaScript: the formatter would take its operators for C++ ones; double
// quotes only (the C preprocessor reads '' as an empty character).
// clang-format off

// The request's number, or minus a failure with its reason.
EM_ASYNC_JS(int, zbx_page_fetch_open, (const char* host, int port, const char* path, int timeout_ms,
                                       char* reason, int reason_size), {
  var table = Module.zbxPageFetches || (Module.zbxPageFetches = { next: 0, open: {} });
  var name = UTF8ToString(host);
  var url = location.protocol + "//" + (name || location.hostname) + ":" + port + UTF8ToString(path);
  function fail(kind, why) {
    stringToUTF8(url + " (page origin " + location.origin + "): " + why, reason, reason_size);
    return -kind;
  }
  var target;
  try {
    target = new URL(url);
  } catch (error) {
    return fail(2, String(error));
  }
  var other = target.origin !== location.origin;
  var stop = new AbortController();
  var timer = 0;
  var late = new Promise(function(done) { timer = setTimeout(function() { done(null); }, timeout_ms); });
  var response;
  try {
    response = await Promise.race([fetch(target.href, { mode: "same-origin", cache: "no-store", signal: stop.signal }),
                                   late]);
  } catch (error) {
    clearTimeout(timer);
    return fail(other ? 1 : 2, error.name + ": " + error.message);
  }
  clearTimeout(timer);
  if (response === null) {
    stop.abort();
    return fail(3, "no answer within " + timeout_ms + " ms");
  }
  var id = table.next++;
  table.open[id] = { url: url, stop: stop, reader: response.body ? response.body.getReader() : null,
                     left: new Uint8Array(0) };
  return id;
});

// Bytes of the part read last into buffer: their count, 0 when none are left.
EM_JS(int, zbx_page_fetch_take, (int request, char* buffer, int size), {
  var entry = Module.zbxPageFetches && Module.zbxPageFetches.open[request];
  if (!entry || entry.left.length === 0) return 0;
  var count = Math.min(size, entry.left.length);
  HEAPU8.set(entry.left.subarray(0, count), buffer);
  entry.left = entry.left.subarray(count);
  return count;
});

// Read the body's next part: 1 when it came, 0 at the body's end, or minus a failure.
EM_ASYNC_JS(int, zbx_page_fetch_fill, (int request, int timeout_ms, char* reason, int reason_size), {
  var entry = Module.zbxPageFetches && Module.zbxPageFetches.open[request];
  if (!entry || !entry.reader) return 0;
  function fail(kind, why) {
    stringToUTF8(entry.url + ": " + why, reason, reason_size);
    return -kind;
  }
  var timer = 0;
  var late = new Promise(function(done) { timer = setTimeout(function() { done(null); }, timeout_ms); });
  var step;
  try {
    step = await Promise.race([entry.reader.read(), late]);
  } catch (error) {
    clearTimeout(timer);
    return fail(4, error.name + ": " + error.message);
  }
  clearTimeout(timer);
  if (step === null) {
    entry.stop.abort();
    return fail(3, "no further bytes within " + timeout_ms + " ms");
  }
  if (step.done) {
    entry.reader = null;
    return 0;
  }
  entry.left = step.value;
  return 1;
});

EM_JS(void, zbx_page_fetch_close, (int request), {
  var table = Module.zbxPageFetches;
  var entry = table && table.open[request];
  if (!entry) return;
  delete table.open[request];
  entry.stop.abort();
});
// clang-format on

namespace zbx::platform {

namespace {

bool in_page() { return true; }

int open_request(const char* host, int port, const char* path, int timeout_ms, char* reason,
                 int reason_size) {
  if (reason_size > 0) reason[0] = '\0';
  if (!browser_can_yield()) {
    warn_page_held();
    return -kPageFetchCannotWait;
  }
  return zbx_page_fetch_open(host, port, path, timeout_ms, reason, reason_size);
}

int read_request(int request, void* buffer, int size, int timeout_ms, char* reason, int reason_size) {
  if (reason_size > 0) reason[0] = '\0';
  for (;;) {  // a part may come empty: read on until bytes, the end or a failure
    const int count = zbx_page_fetch_take(request, static_cast<char*>(buffer), size);
    if (count > 0) return count;
    const int more = zbx_page_fetch_fill(request, timeout_ms, reason, reason_size);
    if (more <= 0) return more;
  }
}

void close_request(int request) { zbx_page_fetch_close(request); }

}  // namespace

PageFetchCalls& page_fetch_calls() noexcept {
  static PageFetchCalls calls = {in_page, open_request, read_request, close_request};
  return calls;
}

}  // namespace zbx::platform
