#include "runtime/net/http/page_download.h"

#include <cstring>
#include <memory>

#include "runtime/net/http/http_request.h"
#include "runtime/net/socket/socket_layer.h"
#include "runtime/platform/page_fetch.h"
#include "runtime/platform/socket_error_codes.h"

namespace zbx {

namespace {

using platform::PageFetchCalls;

constexpr int kDefaultPort = 80;
constexpr int kReasonSize = 400;  // the browser's reason, room left for what failed

const char* or_empty(const char* text) noexcept { return text != nullptr ? text : ""; }

bool is_name_byte(unsigned char byte) noexcept {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         byte == '.' || byte == '-' || byte == '_';
}

bool is_hex_digit(unsigned char byte) noexcept {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// Hexadecimal groups between colons, a dotted IPv4 tail after the last colon.
bool is_ipv6_text(const char* host) noexcept {
  const char* last_colon = std::strrchr(host, ':');
  if (last_colon == nullptr || std::strchr(host, ':') == last_colon) return false;  // two colons at least
  for (const char* at = host; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    const bool fits = is_hex_digit(byte) || (at < last_colon ? byte == ':' : byte == '.');
    if (!fits && at != last_colon) return false;
  }
  return true;
}

// The host as a URL writes it; false when no URL can name it.
bool url_host(const char* host, std::string& out) {
  if (std::strchr(host, ':') != nullptr) {
    if (!is_ipv6_text(host)) return false;
    out = "[" + std::string(host) + "]";
    return true;
  }
  for (const char* at = host; *at != '\0'; ++at) {
    if (!is_name_byte(static_cast<unsigned char>(*at))) return false;
  }
  out = host;
  return true;
}

// Bytes a URL cannot carry as they are: "%XX" instead.
bool needs_escape(unsigned char byte) noexcept { return byte <= 0x20 || byte >= 0x7F; }

std::string url_path(const char* path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (path[0] != '/') out += '/';
  for (const char* at = path; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (!needs_escape(byte)) {
      out += static_cast<char>(byte);
      continue;
    }
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
  return out;
}

// The failure exit: the code and what failed, the browser's reason after it.
int fail(int failure, const char* reason) {
  set_last_socket_error(page_failure_code(failure), page_failure_text(failure, reason).c_str());
  return 0;
}

// Read the body into response until it ends, the text is full or the browser fails.
int receive_body(PageFetchCalls& page, int request, HttpResponse& response, int wait_ms) {
  std::unique_ptr<char[]> buffer(new char[kHttpRequestBufferSize]);
  char reason[kReasonSize];
  for (;;) {
    reason[0] = '\0';
    const int count =
        page.read(request, buffer.get(), kHttpRequestBufferSize, wait_ms, reason, sizeof reason);
    if (count == 0) break;
    if (count < 0) {
      page.close(request);
      return fail(-count, reason);
    }
    const ChunkOutcome outcome = take_response_chunk(response, buffer.get(), count);
    if (outcome == ChunkOutcome::kTextFull) break;
    if (outcome == ChunkOutcome::kTooLong) {
      page.close(request);
      report_body_too_long(response.max_body);
      return 0;
    }
    if (outcome == ChunkOutcome::kWriteFailed) {
      page.close(request);
      set_last_socket_error(kSocketOk);  // as over a socket: the file is to blame, no socket error
      return 0;
    }
  }
  page.close(request);
  set_last_socket_error(kSocketOk);
  return 1;
}

}  // namespace

PageTarget page_target(const char* host, const char* path, int port) {
  PageTarget target;
  port &= 0xFFFF;  // only the low 16 bits count
  target.port = port == 0 ? kDefaultPort : port;
  target.valid = url_host(or_empty(host), target.host);
  target.path = url_path(or_empty(path));
  return target;
}

int page_failure_code(int failure) noexcept {
  switch (failure) {
    case platform::kPageFetchOtherOrigin: return kSocketAccessDenied;
    case platform::kPageFetchTimedOut: return kSocketTimedOut;
    case platform::kPageFetchBodyLost: return kSocketConnectionReset;
    case platform::kPageFetchCannotWait: return kSocketOperationUnsupported;
    default: return kSocketRefused;  // kPageFetchNetwork, and whatever a browser may add
  }
}

std::string page_failure_text(int failure, const char* reason) {
  std::string text;
  switch (failure) {
    case platform::kPageFetchOtherOrigin: text = "the browser refused another origin than the page's"; break;
    case platform::kPageFetchTimedOut: text = "no answer in time"; break;
    case platform::kPageFetchBodyLost: text = "the body broke off"; break;
    case platform::kPageFetchCannotWait:
      text = "a page downloads only when the program is linked with -sASYNCIFY";
      break;
    default: text = "the browser could not fetch it"; break;
  }
  if (reason != nullptr && reason[0] != '\0') text += std::string(": ") + reason;
  return text;
}

int page_get(const char* host, const char* path, int port, HttpResponse& response, int wait_ms) {
  const PageTarget target = page_target(host, path, port);
  if (!target.valid) {
    set_last_socket_error(kSocketHostNotFound, ("no URL can name the host " + std::string(host)).c_str());
    return 0;
  }
  PageFetchCalls& page = platform::page_fetch_calls();
  char reason[kReasonSize] = "";
  const int request =
      page.open(target.host.c_str(), target.port, target.path.c_str(), wait_ms, reason, sizeof reason);
  if (request < 0) return fail(-request, reason);
  response.header.ended = true;  // the browser hands over the body alone
  return receive_body(page, request, response, wait_ms);
}

}  // namespace zbx
