// The chat example against peers that are not chats: a client written out
// in the test sends what a hostile player would, and pages knock at the
// host's door with their origins.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/net/session/session_test_support.h"
#include "tests/net/session/session_websocket_client.h"
#include "tests/net/session/session_wire_client.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Run "chat ARGS" with input on a thread; result when joined.
class ChatRun {
 public:
  ChatRun(const std::string& root, const std::vector<std::string>& args, const std::string& input) {
    test::ProgramOptions options = test::sandbox_options(root);
    options.input = input;
    run_ = std::thread([this, args, options] { result_ = test::run_program("chat", args, options); });
  }
  ~ChatRun() {
    if (run_.joinable()) run_.join();
  }
  const test::ProgramResult& finish() {
    if (run_.joinable()) run_.join();
    result_.out = test::without_cr(result_.out);
    return result_;
  }

 private:
  std::thread run_;
  test::ProgramResult result_;
};

// A connection to port once something listens there (a probe carries no player).
bool listening(int port) {
  return test::eventually([&] { return test::LoopbackPeer::connect(port).valid(); }, 30000);
}

TEST(ChatPeers, ControlBytesInPeersNamesAndTextsArePrintedEscaped) {
  const std::string root = test::make_temp_dir("chat_peers");
  const int port = test::unused_port();
  // Bad ids for /to are refused; /quit ends the chat before the last line.
  ChatRun host(root, {"host", std::to_string(port), "ann"},
               "/wait 2\n/expect 2\n/to abc hello\n/to 99999 hi\n/to 7up hi\n/quit\nafter the quit\n");
  ASSERT_TRUE(listening(port));
  test::WireClient peer(port);
  const std::string name = "ev\x1b]0;owned\x07il";
  const int id = peer.join(name);
  ASSERT_NE(id, 0);
  // The host's own player may register after this one; a broadcast before
  // that would reach nobody.
  ASSERT_TRUE(test::eventually(
      [&] {
        SessionMessage count;
        return peer.request(kRequestCount, static_cast<std::uint16_t>(id), -1, count) &&
               payload_u16(count, 0) >= 2;
      },
      20000));
  const std::string forged = "hi\n* bob left\n\x1b[2J\x7f";
  const std::string c1 =
      "\xc2\x9b"
      "31m red \xc3\xa9";  // CSI in its UTF-8 form, then an e with an accent
  ASSERT_TRUE(peer.send(data_message(static_cast<std::uint16_t>(id), kToEveryone, forged.c_str(),
                                     static_cast<int>(forged.size()))));
  ASSERT_TRUE(peer.send(
      data_message(static_cast<std::uint16_t>(id), kToEveryone, c1.c_str(), static_cast<int>(c1.size()))));
  // Nothing of the refused /to lines, the /quit or what followed it reaches the peer.
  SessionMessage m;
  EXPECT_FALSE(peer.next_data(m, 20000)) << std::string(m.payload, m.length);
  const test::ProgramResult& result = host.finish();
  const std::string& out = result.out;
  EXPECT_EQ(result.exit_code, 0);
  const std::string shown = "ev\\x1b]0;owned\\x07il";
  EXPECT_TRUE(contains(out, "* " + shown + " (" + std::to_string(id) + ") joined\n")) << out;
  EXPECT_TRUE(contains(out, shown + ": hi\\x0a* bob left\\x0a\\x1b[2J\\x7f\n")) << out;
  EXPECT_TRUE(contains(out, shown + ": \\xc2\\x9b31m red \xc3\xa9\n")) << out;
  EXPECT_EQ(out.find_first_of(std::string("\x1b\x07\x7f", 3)), std::string::npos) << out;
  EXPECT_FALSE(contains(out, "\n* bob left")) << out;
  EXPECT_TRUE(contains(out, "! not a player id: abc (/to ID text)\n")) << out;
  EXPECT_TRUE(contains(out, "! not a player id: 99999 (/to ID text)\n")) << out;
  EXPECT_TRUE(contains(out, "! not a player id: 7up (/to ID text)\n")) << out;
  EXPECT_TRUE(contains(out, "exit\n")) << out;
  test::remove_tree(root);
}

TEST(ChatPeers, TheHostLetsInPagesOfTheOriginsItIsGiven) {
  const std::string root = test::make_temp_dir("chat_origins");
  const int port = test::unused_port();
  const std::string at = "127.0.0.1:" + std::to_string(port);
  ChatRun host(root,
               {"host", std::to_string(port), "ann", "--allow-origin", "https://games.example",
                "--allow-origin", "http://localhost:8000"},
               "/wait 3\n/expect 2\n");
  ASSERT_TRUE(listening(port));
  auto knock = [&](test::WebSocketClient& browser, const std::string& origin) {
    browser.send_raw("GET / HTTP/1.1\r\nHost: " + at + "\r\nOrigin: " + origin +
                     "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " +
                     test::WebSocketClient::kKey + "\r\nSec-WebSocket-Version: 13\r\n\r\n");
    const std::string head = browser.answer_head();
    return head.substr(0, head.find("\r\n"));
  };
  test::WebSocketClient stranger(port);
  EXPECT_EQ(knock(stranger, "https://evil.example"), "HTTP/1.1 403 Forbidden");
  test::WebSocketClient games(port);
  test::WebSocketClient local(port);
  ASSERT_EQ(knock(games, "https://games.example"), "HTTP/1.1 101 Switching Protocols");
  ASSERT_EQ(knock(local, "http://localhost:8000"), "HTTP/1.1 101 Switching Protocols");
  const int pia = games.join("pia");
  const int quinn = local.join("quinn");
  ASSERT_NE(pia, 0);
  ASSERT_NE(quinn, 0);
  ASSERT_TRUE(games.send(data_message(static_cast<std::uint16_t>(pia), kToEveryone, "from games", 10)));
  ASSERT_TRUE(local.send(data_message(static_cast<std::uint16_t>(quinn), kToEveryone, "from local", 10)));
  const test::ProgramResult& result = host.finish();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(contains(result.out, "pia: from games\n")) << result.out;
  EXPECT_TRUE(contains(result.out, "quinn: from local\n")) << result.out;

  // An origin the host cannot take is refused before it hosts.
  const test::ProgramResult bad = test::run_program(
      "chat", {"host", std::to_string(port), "ann", "--allow-origin", "https://games.example/"},
      test::sandbox_options(root + "/bad"));
  EXPECT_FALSE(contains(bad.out, "* you are"))
      << bad.out;  // every run ends with status 0; it never took part
  EXPECT_TRUE(contains(test::without_cr(bad.out),
                       "! not an origin: https://games.example/ (scheme://host[:port], or *)\n"))
      << bad.out;
  test::remove_tree(root);
}

}  // namespace
}  // namespace zbx
