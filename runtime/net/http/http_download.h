// HTTP download: one resource fetched with a single HTTP/1.1 GET request,
// its body stored in a file and/or a text.
//
// Host, path and port are given apart (no URL is parsed); the request is the
// one of http_request.h; no response header is interpreted, so an error page
// is stored like any other body and a chunked body keeps its size lines
// (http_response.h). The call runs on the caller's thread and returns when
// the server has closed the connection, the text is full, or the server has
// sent nothing for the time-out's span. It uses the socket layer through one
// start and one stop of its own, so a failure's code stays readable with
// net_error_text afterwards (10036 a connect time-out, 10060 a server gone
// quiet, 10061 refused, 10022 a host or path with a line break, ...).
//
// In a page the browser fetches the body from the page's own origin instead
// (page_download.h): another origin fails with 10013 and the browser's reason.
//
//   if (http_download_file("127.0.0.1", "/level2.dat", 8080, "Media/level2.dat", 3000) == 0) {
//     RtString why;
//     print_text(net_error_text(why).c_str());
//   }
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// Bounds a program may set on one download, for a server it does not trust;
// both off (0 or less) by default, when nothing but the server's close ends
// the body. Either one ends the download through its failure exit (result
// 0, the file closed with what had come):
//   max_body_bytes  more body than this: the first max_body_bytes bytes are
//                   kept, last error 10040, "the body is longer than the
//                   download's limit of N bytes".
//   total_ms        the whole call, connect and header included, takes longer:
//                   last error 10060, "the download took longer than its limit
//                   of N ms". A server that drips a byte now and then, or sends
//                   header lines for ever, ends here. (In a page the browser's
//                   own waits apply instead; max_body_bytes holds there too.)
//   HttpLimits limits;
//   limits.max_body_bytes = 50 * 1024 * 1024;
//   limits.total_ms = 60000;
//   http_download_file(host, path, 80, "Media/level2.dat", 3000, limits);
struct HttpLimits {
  std::int64_t max_body_bytes = 0;  // the most body bytes taken; 0: no limit
  int total_ms = 0;                 // the most the whole call may take; 0: no limit
};

// Fetch path from host (null: empty; an empty host is this machine's first
// address, as for net_connect) on port (its low 16 bits; 0 means 80).
//
// file_name (null: none) is created first, replacing a file of that name; a
// name that cannot be created (also "mem://...") fails before anything else.
// buffer (null: none) of buffer_size bytes receives the body as text: at most
// buffer_size - 1 bytes, up to its first zero byte, zero-terminated; when it
// is full the download ends there. timeout_ms bounds the connect and every
// wait for the next bytes: timeout_ms when 1 to 30000, otherwise 30 seconds.
// A slow server is never cut off as long as bytes keep coming.
//
// 1 when the server closed the connection (or the buffer filled), 0 on a
// failure: the file cannot be created; host or path holds a carriage return
// or a line feed (nothing is connected or created, last error 10022); the
// layer cannot start; the name does not resolve; the connect is refused or
// times out; the request is not sent; a receive fails; the server resets the
// connection (10054: it dropped it, the body may be cut short); nothing
// arrives for the time-out's span (10060); the file refuses a write. The socket layer's
// last error then says why. A created file is closed on every path; after a
// failure it is empty or holds part of the body.
// limits: see HttpLimits (none by default).
int http_get(const char* host, const char* path, int port, const char* file_name, char* buffer,
             int buffer_size, int timeout_ms, const HttpLimits& limits = HttpLimits());

// http_get with the file target only: 1 or 0.
int http_download_file(const RtString& host, const RtString& path, int port, const RtString& file_name,
                       int timeout_ms, const HttpLimits& limits = HttpLimits());

// http_get into out with room for max_length bytes: out holds the body up to
// its first zero byte and at most max_length bytes (whatever had come before
// a failure). max_length below 1 gives the empty text; the request is still
// made. Returns out.
RtString& http_download_text(RtString& out, const RtString& host, const RtString& path, int port,
                             int max_length, int timeout_ms);

}  // namespace zbx
