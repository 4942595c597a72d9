// Which web pages a session host lets in. A browser names the page that
// opens a WebSocket in the upgrade request's Origin header and the address
// it connects to in Host; a native client (or any program that is not a
// browser) sends no Origin. Without this check any page the user opens
// could join the user's sessions, since the browser is inside the firewall.
//
// An upgrade is permitted when
//   - it has no Origin (not a browser: it could write any header anyway), or
//   - its Origin is one the program allowed (session_allow_origin), or "*"
//     was allowed, or
//   - its Origin's host equals the host of its Host header and that host is
//     an IP literal or "localhost": a page served from the machine or the
//     address the session is on. A name there is refused unless allowed,
//     because a page's own name can be pointed at the session's address
//     (DNS rebinding).
// Every other upgrade is refused (403). Hosts compare without case and
// without port; IPv6 literals are compared in their brackets as sent.
//
//   UpgradeOrigin from{true, "http://127.0.0.1:8000", "127.0.0.1:27910"};
//   upgrade_permitted(from, {});                      // true: same address
//   from.origin = "http://evil.test";
//   upgrade_permitted(from, {"http://evil.test"});    // true: allowed
#pragma once

#include <string>
#include <vector>

namespace zbx {

// --- pure checks -------------------------------------------------------------------

// What an upgrade request says about where it comes from.
struct UpgradeOrigin {
  bool has_origin = false;  // an Origin header was sent
  std::string origin;       // its value as sent
  std::string host;         // the Host header's value as sent
};

// The origin in the form the allowed list keeps and browsers send: scheme
// and host in lower case, a default port (80 for http and ws, 443 for https
// and wss) dropped. Empty when text is not scheme://host[:port] (no path, no
// user, not even a trailing "/").
std::string canonical_origin(const std::string& text);

// The host of "host[:port]" (a Host value or an origin's authority) in lower
// case, an IPv6 literal with its brackets; empty when it is not of that form.
std::string authority_host(const std::string& authority);

// Whether host (as authority_host gives it) is a dotted IPv4 address, a
// bracketed IPv6 address or "localhost".
bool is_address_host(const std::string& host);

// Whether the upgrade may go ahead, with allowed as the program's list
// (canonical origins, or "*").
bool upgrade_permitted(const UpgradeOrigin& from, const std::vector<std::string>& allowed);

// --- the program's list (process state, behind a lock of its own) --------------------

// Add an origin (canonical_origin of it, or "*") to the list: false, and the
// list unchanged, when it is neither.
bool allow_origin(const std::string& origin);

// A copy of the list, in the order origins were allowed.
std::vector<std::string> allowed_origins();

// Empty the list (tests; nothing in the runtime calls it).
void clear_allowed_origins();

// upgrade_permitted with the program's list.
bool session_upgrade_permitted(const UpgradeOrigin& from);

}  // namespace zbx
