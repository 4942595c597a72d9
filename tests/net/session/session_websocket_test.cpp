// A session host with browsers among its clients: WebSocket connections on
// the same port, beside native ones, and hostile ones that must not disturb them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "runtime/net/session/session_timing.h"
#include "runtime/net/session/websocket_handshake.h"
#include "tests/net/session/session_test_support.h"
#include "tests/net/session/session_websocket_client.h"
#include "tests/net/session/session_wire_client.h"

namespace zbx::test {
namespace {

std::string payload_text(const SessionMessage& m) { return std::string(m.payload, m.length); }

// The native client and the browser exchange a message each way through the host.
void expect_exchange(WireClient& native, int native_id, WebSocketClient& browser, int browser_id,
                     const std::string& tag) {
  SessionMessage m;
  ASSERT_TRUE(
      browser.send(data_message(static_cast<std::uint16_t>(browser_id), static_cast<std::uint16_t>(native_id),
                                tag.c_str(), static_cast<int>(tag.size()))));
  ASSERT_TRUE(native.next_data(m)) << tag;
  EXPECT_EQ(payload_text(m), tag);
  EXPECT_EQ(m.from, browser_id);
  const std::string back = tag + " back";
  ASSERT_TRUE(
      native.send(data_message(static_cast<std::uint16_t>(native_id), static_cast<std::uint16_t>(browser_id),
                               back.c_str(), static_cast<int>(back.size()))));
  ASSERT_TRUE(browser.next_data(m)) << tag;
  EXPECT_EQ(payload_text(m), back);
  EXPECT_EQ(m.from, native_id);
}

TEST_F(Session, ABrowserAndANativeClientTalkThroughTheSameHostPort) {
  const int port = host();
  const int me = player_create(RtString("host player"));
  ASSERT_NE(me, 0);
  WireClient native(port);
  ASSERT_TRUE(native.connected());
  const int native_id = native.join("native");
  ASSERT_NE(native_id, 0);
  WebSocketClient browser(port);
  ASSERT_TRUE(browser.open());
  const int browser_id = browser.join("browser");
  ASSERT_NE(browser_id, 0);
  EXPECT_FALSE(browser.masked_from_host());

  // A broadcast from the browser reaches the host's player and the native client.
  SessionMessage m;
  ASSERT_TRUE(browser.send(data_message(static_cast<std::uint16_t>(browser_id), kToEveryone, "hi all", 6)));
  ASSERT_TRUE(native.next_data(m));
  EXPECT_EQ(payload_text(m), "hi all");
  EXPECT_EQ(m.from, browser_id);
  ASSERT_TRUE(eventually([&] { return received(me) == "hi all"; }));
  EXPECT_EQ(last_sender(), browser_id);
  expect_exchange(native, native_id, browser, browser_id, "direct");
  ASSERT_EQ(message_send(me, browser_id, RtString("from the host")), 1);
  ASSERT_TRUE(browser.next_data(m));
  EXPECT_EQ(payload_text(m), "from the host");

  // The browser's requests are answered as a native client's are.
  ASSERT_TRUE(browser.request(kRequestName, static_cast<std::uint16_t>(browser_id), native_id, m));
  EXPECT_EQ(payload_text(m), "native");
  ASSERT_TRUE(browser.request(kRequestCount, static_cast<std::uint16_t>(browser_id), -1, m));
  EXPECT_EQ(payload_u16(m, 0), 3);
  EXPECT_EQ(name_of(browser_id), "browser");

  // A ping is answered; a close is answered with a close, and the browser's player departs.
  ASSERT_TRUE(browser.send_raw(WebSocketClient::frame(0x9, "ping?")));
  int opcode = 0;
  std::string payload;
  ASSERT_TRUE(browser.next_frame(opcode, payload));
  EXPECT_EQ(opcode, 0xA);
  EXPECT_EQ(payload, "ping?");
  ASSERT_TRUE(browser.send_raw(WebSocketClient::frame(0x8, std::string("\x03\xe8", 2))));
  EXPECT_EQ(browser.close_status(), 1000);
  ASSERT_TRUE(eventually([&] { return departed_player() == browser_id; }));
  EXPECT_EQ(player_count(), 2);
}

TEST_F(Session, FragmentedFramesAndAMessageSplitOverFramesArriveWhole) {
  const int port = host();
  WireClient native(port);
  const int native_id = native.join("native");
  WebSocketClient browser(port);
  ASSERT_TRUE(browser.open());
  const int browser_id = browser.join("browser");
  ASSERT_NE(browser_id, 0);
  const std::string wire = WireClient::wire(data_message(
      static_cast<std::uint16_t>(browser_id), static_cast<std::uint16_t>(native_id), "in pieces", 9));
  // Header in one message's fragments, a ping between them, the payload in the next message.
  ASSERT_TRUE(browser.send_raw(
      WebSocketClient::frame(0x2, wire.substr(0, 3), false) + WebSocketClient::frame(0x9, "") +
      WebSocketClient::frame(0x0, wire.substr(3, 4)) + WebSocketClient::frame(0x2, wire.substr(7))));
  SessionMessage m;
  ASSERT_TRUE(native.next_data(m));
  EXPECT_EQ(payload_text(m), "in pieces");
}

// Every hostile browser is closed; the good browser and the native client go on talking.
TEST_F(Session, HostileBrowsersAreClosedWithoutDisturbingTheOthers) {
  ScopedSessionTiming quick;
  quick.timing().handshake_ms = 1000;
  const int port = host();
  WireClient native(port);
  const int native_id = native.join("native");
  ASSERT_NE(native_id, 0);
  WebSocketClient browser(port);
  ASSERT_TRUE(browser.open());
  const int browser_id = browser.join("browser");
  ASSERT_NE(browser_id, 0);

  // Connected before the others misbehave, so its time bound runs meanwhile.
  WebSocketClient never_finishes(port);
  ASSERT_TRUE(never_finishes.send_raw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  const auto slow_start = std::chrono::steady_clock::now();

  const struct {
    const char* what;
    std::string frames;
    int status;
  } cases[] = {
      {"oversized frame", WebSocketClient::frame(0x2, std::string(20000, 'x')), 1009},
      {"unmasked frame", WebSocketClient::frame(0x2, "plain", true, false), 1002},
      {"text frame", WebSocketClient::frame(0x1, "words"), 1003},
      {"oversized session header",
       WebSocketClient::frame(0x2, std::string("\x03\x01\x08\x00\x00\x00\x00", 7)), 1002},
  };
  for (const auto& c : cases) {
    WebSocketClient hostile(port);
    ASSERT_TRUE(hostile.open()) << c.what;
    const int id = hostile.join(c.what);
    ASSERT_NE(id, 0) << c.what;
    ASSERT_TRUE(hostile.send_raw(c.frames)) << c.what;
    EXPECT_EQ(hostile.close_status(), c.status) << c.what;
    ASSERT_TRUE(eventually([&] { return name_of(id) == "NO_DATA"; })) << c.what << ": its player departs";
    expect_exchange(native, native_id, browser, browser_id, c.what);
  }

  // In another player's name: dropped, as from a native connection, and the link stays.
  WebSocketClient spoofer(port);
  ASSERT_TRUE(spoofer.open());
  const int spoofer_id = spoofer.join("spoofer");
  ASSERT_NE(spoofer_id, 0);
  ASSERT_TRUE(spoofer.send(data_message(static_cast<std::uint16_t>(browser_id),
                                        static_cast<std::uint16_t>(native_id), "forged", 6)));
  ASSERT_TRUE(spoofer.send(bare_message(kMessageLeave, kHostId, static_cast<std::uint16_t>(native_id))));
  ASSERT_TRUE(spoofer.send(data_message(static_cast<std::uint16_t>(spoofer_id),
                                        static_cast<std::uint16_t>(native_id), "honest", 6)));
  SessionMessage m;
  ASSERT_TRUE(native.next_data(m));
  EXPECT_EQ(payload_text(m), "honest");  // the forged one never came
  EXPECT_EQ(m.from, spoofer_id);
  EXPECT_EQ(name_of(native_id), "native");  // the forged leave did nothing
  expect_exchange(native, native_id, browser, browser_id, "after the spoof");

  // An upgrade request over 4096 bytes: 431 and closed.
  WebSocketClient endless(port);
  ASSERT_TRUE(endless.send_raw("GET / HTTP/1.1\r\nX-Pad: " + std::string(5000, 'a')));
  EXPECT_EQ(endless.answer_head().compare(0, 13, "HTTP/1.1 431 "), 0);
  EXPECT_EQ(endless.close_status(), -1);
  // A request that is refused: 400 and closed.
  WebSocketClient refused(port);
  ASSERT_TRUE(refused.send_raw("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_EQ(refused.answer_head().compare(0, 13, "HTTP/1.1 400 "), 0);
  EXPECT_EQ(refused.close_status(), -1);
  expect_exchange(native, native_id, browser, browser_id, "after the refusals");

  // The one that never finishes its request is closed after the handshake's time.
  EXPECT_EQ(never_finishes.close_status(8000), -1);
  const auto waited = std::chrono::steady_clock::now() - slow_start;
  EXPECT_GE(waited, std::chrono::milliseconds(quick.timing().handshake_ms - 500));
  expect_exchange(native, native_id, browser, browser_id, "at the end");
  EXPECT_EQ(player_count(), 3);  // native, browser, spoofer
}

TEST_F(Session, ANativeClientThatStaysSilentIsKeptAndJoinsLater) {
  ScopedSessionTiming quick;
  quick.timing().handshake_ms = 300;
  quick.timing().join_ms = 3000;
  const int port = host();
  WireClient quiet(port);
  ASSERT_TRUE(quiet.connected());
  // Accepted after the quiet one: once its upgrade is out of time, the
  // quiet one has been silent longer than a browser has for its upgrade.
  WebSocketClient upgrading(port);
  ASSERT_TRUE(upgrading.send_raw("GET / HTTP/1.1\r\n"));
  EXPECT_EQ(upgrading.close_status(3000), -1);
  EXPECT_NE(quiet.join("late"), 0);  // within the time to join
}

}  // namespace
}  // namespace zbx::test
