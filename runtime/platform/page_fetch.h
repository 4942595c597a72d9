// Requests through the browser of the page a program runs in.
//
// In a page a program cannot open a TCP connection to a web server (its
// sockets travel over WebSockets), but the browser can fetch from the page's
// own origin. The HTTP download (runtime/net/http/http_download.h) asks in_page()
// and, when it answers true, gets the body through this table instead of
// the socket layer. The desktop backends answer false: the socket path.
//
//   PageFetchCalls& page = page_fetch_calls();
//   char why[256];
//   int request = page.open("", 8000, "/level2.txt", 3000, why, sizeof why);
//   while ((count = page.read(request, buffer, sizeof buffer, 3000, why, sizeof why)) > 0) ...
//   page.close(request);
//
// Tests swap entries (tests/support/scoped_call.h) to play a browser.
#pragma once

namespace zbx::platform {

// How a request through the browser failed: the negative answers of open and
// read are minus one of these, with the browser's reason beside them.
enum PageFetchFailure : int {
  kPageFetchOtherOrigin = 1,  // the URL is not of the page's origin: the browser refused it
  kPageFetchNetwork = 2,      // the browser could not fetch it (server gone, network down)
  kPageFetchTimedOut = 3,     // no answer, or no further bytes, within the time-out
  kPageFetchBodyLost = 4,     // the body broke off while it came
  kPageFetchCannotWait = 5,   // linked without Asyncify: the program cannot wait for an answer
};

struct PageFetchCalls {
  // True when downloads go through the page's browser (web); the desktop
  // backends answer false.
  bool (*in_page)();

  // Send a GET for path (ASCII, starting with "/") to host (a URL's host
  // text, IPv6 in brackets; empty: the page's own host) at port, with the
  // page's scheme, and wait up to timeout_ms for the response's head. A
  // request number of 0 or more, or minus a PageFetchFailure with the
  // browser's reason in reason (reason_size bytes, cut to fit, zero-terminated).
  // The response's status is not looked at: an error page is a body too.
  int (*open)(const char* host, int port, const char* path, int timeout_ms, char* reason, int reason_size);

  // The next body bytes of request into buffer (at most size): their count,
  // 0 at the body's end, or minus a PageFetchFailure with the reason, after
  // waiting up to timeout_ms for bytes to come.
  int (*read)(int request, void* buffer, int size, int timeout_ms, char* reason, int reason_size);

  // Forget request; whatever is still coming is cancelled.
  void (*close)(int request);
};

// The table in use; its entries start out as the backend's.
PageFetchCalls& page_fetch_calls() noexcept;

}  // namespace zbx::platform
