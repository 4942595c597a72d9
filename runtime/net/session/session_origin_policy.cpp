#include "runtime/net/session/session_origin_policy.h"

#include <algorithm>
#include <mutex>

// Sections: reading hosts and origins -- the check -- the program's list.

namespace zbx {

namespace {

// --- reading hosts and origins ---------------------------------------------------------------

constexpr char kAnyOrigin[] = "*";

std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_hex(char c) noexcept { return is_digit(c) || (c >= 'a' && c <= 'f'); }
bool is_alpha(char c) noexcept { return c >= 'a' && c <= 'z'; }

// 1 to 5 digits, at most 65535.
bool is_port(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  long value = 0;
  for (char c : text) {
    if (!is_digit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return value <= 65535;
}

// Four decimal parts of 0 to 255, each 1 to 3 digits.
bool is_ipv4(const std::string& text) {
  int parts = 0;
  std::size_t at = 0;
  while (parts < 4) {
    std::size_t end = at;
    int value = 0;
    while (end < text.size() && is_digit(text[end]) && end - at < 3) value = value * 10 + (text[end++] - '0');
    if (end == at || value > 255) return false;
    ++parts;
    if (end == text.size()) return parts == 4;
    if (text[end] != '.') return false;
    at = end + 1;
  }
  return false;
}

// The groups of one side of an IPv6 literal's "::" (the whole literal when
// it has none): how many, an IPv4 tail counting as two; -1 when one is bad.
int ipv6_groups(const std::string& side) {
  if (side.empty()) return 0;
  int groups = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = side.find(':', at);
    const std::string group = side.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos && group.find('.') != std::string::npos) {
      return is_ipv4(group) ? groups + 2 : -1;
    }
    if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), is_hex)) return -1;
    ++groups;
    if (end == std::string::npos) return groups;
    at = end + 1;
  }
}

// The inside of an IPv6 literal: eight groups, or fewer around one "::".
bool is_ipv6(const std::string& text) {
  const std::size_t gap = text.find("::");
  if (gap == std::string::npos) return ipv6_groups(text) == 8;
  if (text.find("::", gap + 1) != std::string::npos) return false;
  const std::string left = text.substr(0, gap);
  if (left.find('.') != std::string::npos) return false;  // an IPv4 part only at the end
  const int before = ipv6_groups(left);
  const int after = ipv6_groups(text.substr(gap + 2));
  return before >= 0 && after >= 0 && before + after <= 7;
}

// A host name's characters (the form browsers send after their own checks).
bool is_name(const std::string& text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_'; });
}

}  // namespace

std::string authority_host(const std::string& authority) {
  const std::string text = lowered(authority);
  std::string host;
  std::string port;
  bool has_port = false;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos || !is_ipv6(text.substr(1, close - 1))) return "";
    host = text.substr(0, close + 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return "";
      has_port = true;
      port = text.substr(close + 2);
    }
  } else {
    const std::size_t colon = text.find(':');
    host = text.substr(0, colon);
    if (colon != std::string::npos) {
      has_port = true;
      port = text.substr(colon + 1);
    }
    if (!is_name(host)) return "";
  }
  if (has_port && !is_port(port)) return "";
  return host;
}

bool is_address_host(const std::string& host) {
  if (host == "localhost") return true;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    return is_ipv6(host.substr(1, host.size() - 2));
  }
  return is_ipv4(host);
}

std::string canonical_origin(const std::string& text) {
  const std::string origin = lowered(text);
  const std::size_t mark = origin.find("://");
  if (mark == std::string::npos || mark == 0 || !is_alpha(origin[0])) return "";
  const std::string scheme = origin.substr(0, mark);
  for (char c : scheme) {
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return "";
  }
  const std::string authority = origin.substr(mark + 3);
  if (authority_host(authority).empty()) return "";  // also a path, a user or a trailing '/'
  const std::size_t port_at = authority.rfind(':');
  if (port_at != std::string::npos && authority.find(']', port_at) == std::string::npos) {
    const std::string port = authority.substr(port_at + 1);
    const bool default_port = ((scheme == "http" || scheme == "ws") && port == "80") ||
                              ((scheme == "https" || scheme == "wss") && port == "443");
    if (default_port) return scheme + "://" + authority.substr(0, port_at);
  }
  return origin;
}

// --- the check -------------------------------------------------------------------------------

bool upgrade_permitted(const UpgradeOrigin& from, const std::vector<std::string>& allowed) {
  if (!from.has_origin) return true;
  for (const std::string& entry : allowed) {
    if (entry == kAnyOrigin) return true;
  }
  const std::string origin = canonical_origin(from.origin);
  if (origin.empty()) return false;  // "null" (a file or a sandboxed frame) among them
  if (std::find(allowed.begin(), allowed.end(), origin) != allowed.end()) return true;
  const std::string page_host = authority_host(origin.substr(origin.find("://") + 3));
  const std::string host = authority_host(from.host);
  return !host.empty() && host == page_host && is_address_host(host);
}

// --- the program's list ----------------------------------------------------------------------

namespace {

struct AllowedOrigins {
  std::mutex lock;  // the program's thread adds, the session's worker reads
  std::vector<std::string> origins;
};

AllowedOrigins& program_list() {
  static AllowedOrigins list;
  return list;
}

}  // namespace

bool allow_origin(const std::string& origin) {
  const std::string entry = origin == kAnyOrigin ? origin : canonical_origin(origin);
  if (entry.empty()) return false;
  AllowedOrigins& list = program_list();
  std::lock_guard<std::mutex> hold(list.lock);
  if (std::find(list.origins.begin(), list.origins.end(), entry) == list.origins.end()) {
    list.origins.push_back(entry);
  }
  return true;
}

std::vector<std::string> allowed_origins() {
  AllowedOrigins& list = program_list();
  std::lock_guard<std::mutex> hold(list.lock);
  return list.origins;
}

void clear_allowed_origins() {
  AllowedOrigins& list = program_list();
  std::lock_guard<std::mutex> hold(list.lock);
  list.origins.clear();
}

bool session_upgrade_permitted(const UpgradeOrigin& from) {
  if (!from.has_origin) return true;  // no copy of the list for a native client
  return upgrade_permitted(from, allowed_origins());
}

}  // namespace zbx
