#include "runtime/net/http/http_request.h"

#include <cstring>

namespace zbx {

namespace {

const char* or_empty(const char* text) noexcept { return text != nullptr ? text : ""; }

bool has_line_break(const char* text) noexcept { return std::strpbrk(text, "\r\n") != nullptr; }

// The request text around its two placeholders.
constexpr const char kBeforePath[] = "GET ";
constexpr const char kBeforeHost[] = " HTTP/1.1\r\nHost: ";
constexpr const char kAfterHost[] = "\r\nAccept: */*\r\nConnection: Close\r\nUser-Agent: Zembrix\r\n\r\n";

// Copy text (without its terminator) to at; the byte after it.
char* put(char* at, const char* text, std::size_t length) noexcept {
  std::memcpy(at, text, length);
  return at + length;
}

// An IPv6 address in the Host line needs its brackets: its colons would
// otherwise read as a port. A host already in brackets stays as it is.
bool needs_brackets(const char* host) noexcept { return host[0] != '[' && std::strchr(host, ':') != nullptr; }

}  // namespace

int http_request_buffer_size(const char* host, const char* path) noexcept {
  const std::size_t needed = std::strlen(or_empty(host)) + std::strlen(or_empty(path)) + 100;
  return needed > kHttpRequestBufferSize - 1 ? static_cast<int>(needed) : kHttpRequestBufferSize;
}

bool http_request_target_safe(const char* host, const char* path) noexcept {
  return !has_line_break(or_empty(host)) && !has_line_break(or_empty(path));
}

int format_http_request(char* out, int size, const char* host, const char* path) noexcept {
  host = or_empty(host);
  path = or_empty(path);
  const std::size_t host_length = std::strlen(host);
  const std::size_t path_length = std::strlen(path);
  const bool brackets = needs_brackets(host);
  const std::size_t length = sizeof kBeforePath - 1 + path_length + sizeof kBeforeHost - 1 + host_length +
                             (brackets ? 2 : 0) + sizeof kAfterHost - 1;
  if (size < 1 || length >= static_cast<std::size_t>(size)) return -1;
  char* at = put(out, kBeforePath, sizeof kBeforePath - 1);
  at = put(at, path, path_length);
  at = put(at, kBeforeHost, sizeof kBeforeHost - 1);
  if (brackets) *at++ = '[';
  at = put(at, host, host_length);
  if (brackets) *at++ = ']';
  at = put(at, kAfterHost, sizeof kAfterHost - 1);
  *at = '\0';
  return static_cast<int>(length);
}

}  // namespace zbx
