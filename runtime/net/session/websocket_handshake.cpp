/*
 * Turns a connection's first bytes into a decision and the HTTP text that answers it.
 * read_handshake looks for the blank line, passes the first line to good_request_line and the
 * later ones to take_header, and judges the gathered Headers once all lines are read. Nothing is
 * kept between calls, so while the result is kIncomplete the caller must hold on to the bytes and
 * pass them again from the first one. handshake_answer then writes the reply from that result
 * alone.
 */
#include "runtime/net/session/websocket_handshake.h"

#include <cstring>

#include "runtime/net/session/session_origin_policy.h"
#include "runtime/text/base64.h"
#include "runtime/text/sha1.h"

namespace zbx {

namespace {

constexpr char kGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr char kMethod[] = "GET ";
constexpr int kKeyBytes = 16;

char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_text(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string trimmed(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  return text.substr(first, last - first);
}

// Whether the comma-separated list holds token (case-insensitive or exact).
bool list_holds(const std::string& list, const char* token, bool any_case) {
  // In "keep-alive, Upgrade" the comma is at 10, so the first item is "keep-alive" and the next
  // search starts at 11, where trimming drops the space. A trailing comma yields an empty last
  // item, which matches no token.
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string item =
        trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (any_case ? same_text(item, token) : item == token) return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

bool token_char(char c) noexcept {
  // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
  // unsigned, they fail the second. NUL must be turned away here too, since strchr would find it
  // as the terminator of its list.
  if (c <= ' ' || c >= 127) return false;
  return std::strchr("\"(),/:;<=>?@[\\]{}", c) == nullptr;
}

// "GET target HTTP/1.1"
bool good_request_line(const std::string& line) {
  if (line.compare(0, 4, kMethod) != 0) return false;
  // In "GET /a HTTP/1.1" the next space is at 6, and all from there on must equal " HTTP/1.1", so
  // a target with a space in it fails. A space at 4 means an empty target.
  const std::size_t space = line.find(' ', 4);
  if (space == std::string::npos || space == 4) return false;
  return line.compare(space, std::string::npos, " HTTP/1.1") == 0;
}

HandshakeRequest refused(int status) {
  HandshakeRequest request;
  request.status = HandshakeStatus::kRefused;
  request.refusal = status;
  return request;
}

// What the header lines say; the request's status from them.
struct Headers {
  // A count rather than a flag, so that a repeated line is noticed: the string keeps just the last
  // value.
  int hosts = 0;
  std::string host;
  int origins = 0;
  std::string origin;
  bool upgrade = false;
  bool connection = false;
  int keys = 0;
  std::string key;
  std::string version;
  bool binary = false;
};

bool take_header(const std::string& line, Headers& seen) {
  // The first colon splits the line, so "Host: localhost:8080" keeps its port in the value.
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!token_char(line[i])) return false;  // also a folded line, which begins with a space
  }
  const std::string name = line.substr(0, colon);
  const std::string value = trimmed(line.substr(colon + 1));
  if (same_text(name, "Host")) {
    ++seen.hosts;
    seen.host = value;
  } else if (same_text(name, "Origin")) {
    ++seen.origins;
    seen.origin = value;
  } else if (same_text(name, "Upgrade")) {
    // Or-ed with what came before, since a list may be spread over several lines of the same name.
    seen.upgrade = seen.upgrade || list_holds(value, "websocket", true);
  } else if (same_text(name, "Connection")) {
    seen.connection = seen.connection || list_holds(value, "Upgrade", true);
  } else if (same_text(name, "Sec-WebSocket-Key")) {
    ++seen.keys;
    seen.key = value;
  } else if (same_text(name, "Sec-WebSocket-Version")) {
    seen.version = value;
  } else if (same_text(name, "Sec-WebSocket-Protocol")) {
    seen.binary = seen.binary || list_holds(value, "binary", false);  // subprotocol names are exact
  }
  return true;
}

}  // namespace

StreamKind classify_stream(const unsigned char* bytes, int n) noexcept {
  const int method = static_cast<int>(sizeof kMethod) - 1;
  // One differing byte settles it as native, however few have come; "GE" or no bytes at all stay
  // undecided.
  for (int i = 0; i < n && i < method; ++i) {
    if (bytes[i] != static_cast<unsigned char>(kMethod[i])) return StreamKind::kNative;
  }
  return n >= method ? StreamKind::kWebSocket : StreamKind::kUndecided;
}

HandshakeRequest read_handshake(const char* bytes, int n) {
  // The blank line must end inside the window: the last start tried is 4092, which gives a request
  // of exactly 4096 bytes.
  const int window = n < kHandshakeLimit ? n : kHandshakeLimit;
  int end = -1;
  for (int i = 0; i + 3 < window; ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n' && bytes[i + 2] == '\r' && bytes[i + 3] == '\n') {
      end = i;
      break;
    }
  }
  if (end < 0) return n >= kHandshakeLimit ? refused(431) : HandshakeRequest();
  Headers seen;
  std::size_t start = 0;
  // The text stops before the final CR LF pair, so the last line has no terminator and the loop
  // ends where no further "\r\n" is found.
  const std::string text(bytes, static_cast<std::size_t>(end));
  bool first = true;
  for (;;) {
    const std::size_t stop = text.find("\r\n", start);
    const std::string line = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    for (char c : line) {
      if (c == '\0' || c == '\r' || c == '\n') return refused(400);  // only CR LF ends a line
    }
    if (first ? !good_request_line(line) : !take_header(line, seen)) return refused(400);
    first = false;
    if (stop == std::string::npos) break;
    start = stop + 2;
  }
  if (seen.hosts != 1 || seen.origins > 1 || !seen.upgrade || !seen.connection || seen.keys != 1 ||
      base64_decoded_size(seen.key) != kKeyBytes) {
    return refused(400);
  }
  // Asked before the version is looked at, so a page that is not let in gets 403 whatever version
  // it names.
  if (!session_upgrade_permitted(UpgradeOrigin{seen.origins == 1, seen.origin, seen.host})) {
    return refused(403);  // a page the program has not let in
  }
  if (seen.version != "13") return refused(426);
  HandshakeRequest request;
  request.status = HandshakeStatus::kAccepted;
  request.size = end + 4;
  request.key = seen.key;
  request.binary = seen.binary;
  return request;
}

std::string websocket_accept(const std::string& key) {
  // The key goes in as the base64 text received, not decoded: 24 characters and the GUID's 36 are
  // hashed to 20 bytes, which become 28 characters of base64.
  const std::string proof = key + kGuid;
  unsigned char digest[kSha1Size];
  sha1(proof.data(), proof.size(), digest);
  return base64_encode(digest, kSha1Size);
}

std::string handshake_answer(const HandshakeRequest& request) {
  if (request.status == HandshakeStatus::kAccepted) {
    std::string answer =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        websocket_accept(request.key) + "\r\n";
    if (request.binary) answer += "Sec-WebSocket-Protocol: binary\r\n";
    return answer + "\r\n";
  }
  // A request that is still kIncomplete has refusal 0 and would get the 400 answer, so callers
  // check for that status first.
  switch (request.refusal) {
    case 426:
      return "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\nConnection: close\r\n"
             "Content-Length: 0\r\n\r\n";
    case 403: return "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    case 431:
      return "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    default: return "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  }
}

}  // namespace zbx
