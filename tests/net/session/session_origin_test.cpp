// A session host with web pages at its door: which pages' browsers get in,
// told by the upgrade request's Origin and Host, as a browser writes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/net/session/session_origin_policy.h"
#include "tests/net/session/session_test_support.h"
#include "tests/net/session/session_websocket_client.h"
#include "tests/net/session/session_wire_client.h"

namespace zbx::test {
namespace {

// The upgrade request a page of origin sends to host (no Origin line when origin is null).
std::string page_request(const char* origin, const std::string& host, const std::string& target = "/") {
  std::string request =
      "GET " + target + " HTTP/1.1\r\nHost: " + host +
      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + WebSocketClient::kKey +
      "\r\nSec-WebSocket-Version: 13\r\n";
  if (origin != nullptr) request += std::string("Origin: ") + origin + "\r\n";
  return request + "Sec-WebSocket-Protocol: binary\r\n\r\n";
}

class SessionOrigin : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    clear_allowed_origins();
  }
  void TearDown() override {
    clear_allowed_origins();
    Session::TearDown();
  }
};

// What the host answers a page of origin that asks for host: the answer's
// status line; a refused browser must find the connection closed after it.
std::string status_line(WebSocketClient& browser, const char* origin, const std::string& host) {
  if (!browser.send_raw(page_request(origin, host))) return "not sent";
  const std::string head = browser.answer_head();
  return head.substr(0, head.find("\r\n"));
}

TEST_F(SessionOrigin, APageOfAnotherOriginIsForbiddenAndClosed) {
  const int port = host();
  const int me = player_create(RtString("ann"));
  ASSERT_NE(me, 0);
  const std::string at = "127.0.0.1:" + std::to_string(port);
  const struct {
    const char* origin;
    std::string host;
  } strangers[] = {
      {"http://localhost:8000", at},  // another origin than the session's address
      {"https://evil.example", at},   // a web site
      {"http://rebind.test:8000", "rebind.test:" + std::to_string(port)},  // its name pointed here
      {"null", at},                                                        // a file page
  };
  for (const auto& s : strangers) {
    WebSocketClient browser(port);
    ASSERT_TRUE(browser.connected());
    EXPECT_EQ(status_line(browser, s.origin, s.host), "HTTP/1.1 403 Forbidden") << s.origin;
    EXPECT_EQ(browser.close_status(), -1) << s.origin << ": closed without a frame";
  }
  EXPECT_EQ(player_count(), 1);
  // Nothing of the refused reached the host's player, and native clients still get in.
  WireClient native(port);
  ASSERT_NE(native.join("nat"), 0);
  EXPECT_EQ(player_count(), 2);
  EXPECT_EQ(received(me), "");
}

TEST_F(SessionOrigin, APageOfTheSameAddressAndAnAllowedOriginJoin) {
  const int port = host();
  const int me = player_create(RtString("ann"));
  ASSERT_NE(me, 0);
  ASSERT_EQ(session_allow_origin(RtString("https://games.example")), 1);
  ASSERT_EQ(session_allow_origin(RtString("http://rebind.test:8000")), 1);
  const std::string at = "127.0.0.1:" + std::to_string(port);
  const struct {
    const char* origin;
    std::string host;
    const char* name;
  } welcome[] = {
      {"http://127.0.0.1:8000", at, "same address"},
      {nullptr, at, "no origin"},
      {"https://games.example", at, "allowed"},
      {"http://rebind.test:8000", "rebind.test:" + std::to_string(port), "allowed name"},
  };
  std::vector<std::unique_ptr<WebSocketClient>> browsers;  // all stay in the session
  for (const auto& w : welcome) {
    browsers.emplace_back(new WebSocketClient(port));
    WebSocketClient& browser = *browsers.back();
    ASSERT_TRUE(browser.connected());
    const std::string head = (browser.send_raw(page_request(w.origin, w.host)), browser.answer_head());
    ASSERT_EQ(head.compare(0, 13, "HTTP/1.1 101 "), 0) << w.name << ": " << head;
    const int id = browser.join(w.name);
    ASSERT_NE(id, 0) << w.name;
    EXPECT_EQ(player_count(), static_cast<int>(browsers.size()) + 1);
    SessionMessage m;
    ASSERT_EQ(message_send(me, id, RtString(w.name)), 1);
    ASSERT_TRUE(browser.next_data(m)) << w.name;
    EXPECT_EQ(std::string(m.payload, m.length), w.name);
  }
}

// Behind a TLS proxy (nginx forwarding /session with the Host it was asked
// for): the page's public origin decides, as it does without the proxy.
TEST_F(SessionOrigin, ThroughAProxyThePagesPublicOriginDecides) {
  const int port = host();
  const int me = player_create(RtString("ann"));
  ASSERT_NE(me, 0);
  ASSERT_EQ(session_allow_origin(RtString("https://games.example")), 1);
  WebSocketClient page(port);
  ASSERT_TRUE(page.send_raw(page_request("https://games.example", "games.example", "/session")));
  ASSERT_EQ(page.answer_head().compare(0, 13, "HTTP/1.1 101 "), 0);
  const int id = page.join("pia");
  ASSERT_NE(id, 0);
  ASSERT_EQ(message_send(me, id, RtString("through the proxy")), 1);
  SessionMessage m;
  ASSERT_TRUE(page.next_data(m));
  EXPECT_EQ(std::string(m.payload, m.length), "through the proxy");
  for (const char* stranger :
       {"https://other.example", "http://games.example", "https://games.example:8443"}) {
    WebSocketClient other(port);
    ASSERT_TRUE(other.send_raw(page_request(stranger, "games.example", "/session")));
    const std::string head = other.answer_head();
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "HTTP/1.1 403 Forbidden") << stranger;
  }
  WireClient native(port);  // native clients on the same port, as before
  EXPECT_NE(native.join("nat"), 0);
}

TEST_F(SessionOrigin, StarLetsAnyPageIn) {
  const int port = host();
  ASSERT_EQ(session_allow_origin(RtString("*")), 1);
  WebSocketClient browser(port);
  ASSERT_TRUE(browser.connected());
  EXPECT_EQ(status_line(browser, "https://evil.example", "rebind.test"), "HTTP/1.1 101 Switching Protocols");
  EXPECT_NE(browser.join("anyone"), 0);
}

}  // namespace
}  // namespace zbx::test
