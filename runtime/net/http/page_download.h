// The HTTP download in a page: the browser fetches the body from the page's
// own origin (runtime/platform/page_fetch.h) and it goes to the same targets
// as a body received over a socket (http_response.h).
//
// The request is made from host, path and port as the socket path would send
// them, with the page's scheme; the browser sends headers of its own (no
// line of the program's reaches them). Results are those of http_get: 1 when
// the body has come (whatever the status), 0 on a failure, and the last
// socket error then says why, with the browser's reason as its text
// (net_error_text):
//   10013  another origin than the page's (the browser does not let it be read)
//   10061  the browser could not fetch (the server is gone, the network is down)
//   10060  no answer, or no further bytes, within the time-out's span
//   10054  the body broke off while it came
//   10045  the program was linked without Asyncify, so it cannot wait in a page
//   11001  a host that no URL can name
//
//   HttpResponse response;      // its targets set as http_get sets them
//   page_get("", "/level2.txt", 8000, response, 3000);
#pragma once

#include <string>

#include "runtime/net/http/http_response.h"

namespace zbx {

// What the browser is asked for: the host as a URL writes it ("[::1]" for
// an IPv6 address; empty: the page's own host), the port, and the path as
// ASCII starting with "/".
struct PageTarget {
  bool valid = false;  // false: no URL can name host (the download fails with 11001)
  // the host, as a URL writes it
  std::string host;
  // the port
  int port = 0;
  // the path, ASCII, starting with "/"
  std::string path;
};

// The target for host and path (null: empty) on port (its low 16 bits; 0
// means 80). A host may hold letters, digits, ".", "-" and "_", or be an IPv6
// address (hexadecimal digits, ":" and "."), which gets its brackets; a host
// with anything else is not valid. path gets a "/" in front when it has none,
// and its spaces, control bytes and bytes from 127 up become "%XX"; every
// other byte stays as it is ("%", "?" and "#" included).
PageTarget page_target(const char* host, const char* path, int port);

// The socket error code for a failure of the browser (a PageFetchFailure).
int page_failure_code(int failure) noexcept;

// The error text for a failure with the browser's reason (null: none):
// what failed, then ": " and the reason when there is one.
std::string page_failure_text(int failure, const char* reason);

// Fetch the body through the browser into response's targets (the header
// scan is skipped: the browser hands over the body alone). wait_ms bounds the
// wait for the answer and for each further part of the body. 1 or 0, the
// last socket error set as above (0 after a success, and after a file target
// that refused a write).
int page_get(const char* host, const char* path, int port, HttpResponse& response, int wait_ms);

}  // namespace zbx
