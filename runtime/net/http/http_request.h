// The request side of an HTTP download: the one GET request the runtime
// sends, and the buffer that holds it (reused afterwards for receiving).
//
//   char buffer[kHttpRequestBufferSize];
//   int n = format_http_request(buffer, sizeof buffer, "127.0.0.1", "/index.html");
//   // "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n..." (n bytes, zero-terminated)
#pragma once

namespace zbx {

// The request buffer's usual size.
constexpr int kHttpRequestBufferSize = 16384;

// The request buffer's size for host and path (null: empty): 16384 bytes, or
// exactly strlen(host) + strlen(path) + 100 when that exceeds 16383, so the
// request always fits whole.
int http_request_buffer_size(const char* host, const char* path) noexcept;

// Whether host and path (null: empty) may go into a request: false when
// either holds a carriage return or a line feed, which would let the text
// add lines of its own to the request.
bool http_request_target_safe(const char* host, const char* path) noexcept;

// The request text for path on host (null: empty; the port is not part of
// it) into out, zero-terminated:
//   "GET <path> HTTP/1.1\r\nHost: <host>\r\nAccept: */*\r\n"
//   "Connection: Close\r\nUser-Agent: Zembrix\r\n\r\n"
// A host holding ':' (an IPv6 address such as "::1") is written in brackets,
// "Host: [::1]", unless it already starts with '['.
// Its length, or -1 when it does not fit into size bytes (out unchanged).
// A buffer of http_request_buffer_size(host, path) bytes always fits.
int format_http_request(char* out, int size, const char* host, const char* path) noexcept;

}  // namespace zbx
