/*
 * Feeds upgrade requests as plain text to the handshake code and checks the verdict, the refusal
 * status and the exact answer. request and page_request build the text, read passes it to
 * read_handshake, and handshake_answer turns the result into the reply. A separate test covers the
 * earlier step, in which the first bytes of a stream decide whether it is a browser at all. The
 * verdict also depends on the list of allowed origins, which is shared state that the last test
 * clears before and after use.
 */
#include "runtime/net/session/websocket_handshake.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/net/session/session_origin_policy.h"

namespace zbx {
namespace {

// A browser's request as Chromium sends it (the key is the protocol's own example).
std::string request(const std::string& extra = "Sec-WebSocket-Protocol: binary\r\n",
                    const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==", const std::string& version = "13") {
  // extra lands just before the blank line, so whatever is passed must end in its own line break.
  // Origin and Host name the same address with different ports, which is accepted with no origin
  // let in.
  return "GET / HTTP/1.1\r\nHost: 127.0.0.1:27910\r\nConnection: Upgrade\r\nPragma: no-cache\r\n"
         "Upgrade: websocket\r\nOrigin: http://127.0.0.1:8000\r\nSec-WebSocket-Version: " +
         version + "\r\nSec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Extensions: permessage-deflate\r\n" +
         extra + "\r\n";
}

HandshakeRequest read(const std::string& text) {
  return read_handshake(text.data(), static_cast<int>(text.size()));
}

TEST(WebSocketHandshake, TheAcceptKeyIsTheProtocolsExample) {
  EXPECT_EQ(websocket_accept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocketHandshake, FirstBytesTellABrowserFromANativeClient) {
  // A stream stays undecided while it is still a prefix of "GET " and is settled by the first byte
  // that differs, so "GEX" is native after three bytes. The match is exact in case, and other HTTP
  // methods count as native too.
  const struct {
    std::string bytes;
    StreamKind kind;
  } cases[] = {
      {"", StreamKind::kUndecided},
      {"G", StreamKind::kUndecided},
      {"GET", StreamKind::kUndecided},
      {"GET ", StreamKind::kWebSocket},
      {"GET / HTTP/1.1", StreamKind::kWebSocket},
      {std::string("\x01\x88\x00\x00\x00\x00\x00", 7), StreamKind::kNative},  // a join's header
      {"GEX", StreamKind::kNative},
      {"POST / HTTP/1.1", StreamKind::kNative},
      {"get ", StreamKind::kNative},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_stream(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                              static_cast<int>(c.bytes.size())),
              c.kind)
        << c.bytes;
  }
}

TEST(WebSocketHandshake, AValidRequestIsAnsweredWithTheAcceptKeyAndTheBinaryProtocol) {
  const std::string text = request() + "\x82\x80";  // a frame may follow at once
  const HandshakeRequest r = read(text);
  ASSERT_EQ(r.status, HandshakeStatus::kAccepted);
  // size ends at the blank line and leaves out the two frame bytes, so a caller can tell where the
  // first frame begins.
  EXPECT_EQ(r.size, static_cast<int>(text.size()) - 2);
  EXPECT_TRUE(r.binary);
  EXPECT_EQ(handshake_answer(r),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\nSec-WebSocket-Protocol: binary\r\n\r\n");
}

TEST(WebSocketHandshake, OnlyAnOfferedBinaryProtocolIsNamed) {
  // The offer may be one item in a list or spread over repeated headers, but it must match as a
  // whole token and in case. Offering nothing suitable is no reason to refuse: these requests are
  // all accepted.
  const struct {
    std::string extra;
    bool binary;
  } cases[] = {{"", false},
               {"Sec-WebSocket-Protocol: chat, binary\r\n", true},
               {"Sec-WebSocket-Protocol: chat\r\nSec-WebSocket-Protocol: binary\r\n", true},
               {"Sec-WebSocket-Protocol: Binary\r\n", false},
               {"Sec-WebSocket-Protocol: binaryx\r\n", false}};
  for (const auto& c : cases) {
    const HandshakeRequest r = read(request(c.extra));
    ASSERT_EQ(r.status, HandshakeStatus::kAccepted) << c.extra;
    EXPECT_EQ(r.binary, c.binary) << c.extra;
    // Naming a protocol the browser did not offer would make it drop the connection, so the header
    // has to be absent then.
    EXPECT_EQ(handshake_answer(r).find("Sec-WebSocket-Protocol") != std::string::npos, c.binary);
  }
}

TEST(WebSocketHandshake, HeaderNamesAndTokensAreReadWithoutRegardToCase) {
  const std::string text =
      "GET /chat HTTP/1.1\r\nhost: h\r\nUPGRADE: WebSocket\r\nconnection: keep-alive, upgrade\r\n"
      "sec-websocket-key:   dGhlIHNhbXBsZSBub25jZQ==  \r\nSEC-WEBSOCKET-VERSION: 13\r\n\r\n";
  const HandshakeRequest r = read(text);
  ASSERT_EQ(r.status, HandshakeStatus::kAccepted);
  // The spaces around the value are gone but its letters keep their case, which matters because
  // the accept key is computed from this exact text.
  EXPECT_EQ(r.key, "dGhlIHNhbXBsZSBub25jZQ==");
  EXPECT_FALSE(r.binary);
}

TEST(WebSocketHandshake, ARequestWithoutItsBlankLineWaitsUntilTheLimit) {
  const std::string text = request();
  // Steps of 37 bytes cut the request at varied places, in the middle of names and values,
  // beginning with no bytes at all.
  for (std::size_t n = 0; n < text.size(); n += 37) {
    EXPECT_EQ(read(text.substr(0, n)).status, HandshakeStatus::kIncomplete) << n;
  }
  // Lacks just the final newline, the closest a request can come to its end without being
  // complete.
  EXPECT_EQ(read(text.substr(0, text.size() - 1)).status, HandshakeStatus::kIncomplete);
  // 4096 bytes without the blank line: refused, whatever else comes.
  const std::string endless = "GET / HTTP/1.1\r\nX-Pad: " + std::string(kHandshakeLimit, 'a');
  // One byte under the limit the reader still waits; the next byte turns the same text into a
  // refusal.
  EXPECT_EQ(read(endless.substr(0, kHandshakeLimit - 1)).status, HandshakeStatus::kIncomplete);
  const HandshakeRequest r = read(endless.substr(0, kHandshakeLimit));
  EXPECT_EQ(r.status, HandshakeStatus::kRefused);
  EXPECT_EQ(r.refusal, 431);
  EXPECT_EQ(handshake_answer(r).compare(0, 13, "HTTP/1.1 431 "), 0);
  // A request whose blank line comes just within the limit is read.
  std::string padded = request();
  // The padding goes in before the last two bytes, which are the blank line. The 9 stands for
  // "X-Pad: " (7) and its line break (2), so the total comes to exactly kHandshakeLimit.
  padded.insert(padded.size() - 2,
                "X-Pad: " + std::string(kHandshakeLimit - padded.size() - 9, 'a') + "\r\n");
  ASSERT_EQ(padded.size(), static_cast<std::size_t>(kHandshakeLimit));
  EXPECT_EQ(read(padded).status, HandshakeStatus::kAccepted);
}

TEST(WebSocketHandshake, BadRequestsAreRefused) {
  const std::string good = request();
  // The line must occur in good, line break included: if it were not found, erase would throw
  // std::out_of_range. Taking out the line break as well keeps the remaining headers well formed,
  // so the missing header is the one thing wrong.
  auto without = [&](const std::string& line) {
    std::string text = good;
    text.erase(text.find(line), line.size());
    return text;
  };
  // The first three cases swap the request line and keep the headers after it, which are valid. A
  // missing version is answered like an unsupported one, with 426 instead of 400. The Nul case
  // gives its length because the string would otherwise end at the zero byte.
  const struct {
    std::string text;
    int status;
  } cases[] = {
      {"POST / HTTP/1.1\r\n" + good.substr(good.find("\r\n") + 2), 400},
      {"GET / HTTP/1.0\r\n" + good.substr(good.find("\r\n") + 2), 400},
      {"GET  HTTP/1.1\r\n" + good.substr(good.find("\r\n") + 2), 400},
      {without("Host: 127.0.0.1:27910\r\n"), 400},
      {without("Upgrade: websocket\r\n"), 400},
      {without("Connection: Upgrade\r\n"), 400},
      {without("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"), 400},
      {request("", "dGhlIHNhbXBsZSBub25jZQ"), 400},                       // not padded base64
      {request("", "dGhlIHNhbXBsZSBub25jZSE="), 400},                     // 17 bytes
      {request("Sec-WebSocket-Key: AAAAAAAAAAAAAAAAAAAAAA==\r\n"), 400},  // two keys
      {request("", "dGhlIHNhbXBsZSBub25jZQ==", "8"), 426},
      {without("Sec-WebSocket-Version: 13\r\n"), 426},
      {request(" folded: line\r\n"), 400},
      {request("No colon here\r\n"), 400},
      {request("Bad\nHeader: x\r\n"), 400},
      {request(std::string("Nul: a\0b\r\n", 10)), 400},
      {request("Host: 127.0.0.1:27910\r\n"), 400},          // two Hosts
      {request("Origin: http://127.0.0.1:8000\r\n"), 400},  // two Origins
  };
  for (const auto& c : cases) {
    const HandshakeRequest r = read(c.text);
    EXPECT_EQ(r.status, HandshakeStatus::kRefused) << c.text;
    EXPECT_EQ(r.refusal, c.status) << c.text;
    const std::string answer = handshake_answer(r);
    // The space after the code is part of the comparison, so the status must match in full and be
    // followed by a reason.
    EXPECT_EQ(answer.compare(0, 13, "HTTP/1.1 " + std::to_string(c.status) + " "), 0) << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
  }
  // A 426 has to name the version the host does speak, so that the client can tell what to retry
  // with.
  EXPECT_NE(
      handshake_answer(read(request("", "dGhlIHNhbXBsZSBub25jZQ==", "8"))).find("Sec-WebSocket-Version: 13"),
      std::string::npos);
}

// A request as a page of origin sends it to host.
std::string page_request(const std::string& origin, const std::string& host) {
  return "GET / HTTP/1.1\r\nHost: " + host +
         "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nOrigin: " + origin +
         "\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
}

TEST(WebSocketHandshake, APageTheProgramHasNotLetInIsForbidden) {
  // The allowed origins outlive a single test, so start from an empty list whatever ran before.
  clear_allowed_origins();
  EXPECT_EQ(read(page_request("http://127.0.0.1:8000", "127.0.0.1:27910")).status,
            HandshakeStatus::kAccepted);
  const HandshakeRequest r = read(page_request("http://localhost:8000", "127.0.0.1:27910"));
  EXPECT_EQ(r.status, HandshakeStatus::kRefused);
  EXPECT_EQ(r.refusal, 403);
  EXPECT_EQ(handshake_answer(r), "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
  // Origin and Host agree here and it is still refused: for a name such as this, agreement is not
  // enough without being let in, since a name can be pointed at any address.
  EXPECT_EQ(read(page_request("http://rebind.test:8000", "rebind.test:27910")).refusal, 403);
  // Version 8 from a foreign page: the page learns nothing but the refusal.
  std::string old_version = page_request("https://evil.example", "127.0.0.1:27910");
  // The 11 characters replaced are "Version: 13". Both the origin and the version are now
  // unacceptable, and the 403 shows that the origin decides the answer, not the 426 the version
  // would get.
  old_version.replace(old_version.find("Version: 13"), 11, "Version: 8");
  EXPECT_EQ(read(old_version).refusal, 403);
  ASSERT_TRUE(allow_origin("http://rebind.test:8000"));
  // The request refused above now passes, so the list is consulted when a request is read.
  EXPECT_EQ(read(page_request("http://rebind.test:8000", "rebind.test:27910")).status,
            HandshakeStatus::kAccepted);
  // Leaves no origin let in for tests that run later in the same process.
  clear_allowed_origins();
}

}  // namespace
}  // namespace zbx
