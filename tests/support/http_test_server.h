// HttpTestServer: a scripted web server for download tests, on 127.0.0.1
// only, serving from a thread of the test process (so it runs under Wine as
// well as natively).
//
// Every connection gets the same answer: the request is read up to its blank
// line and kept, then the scripted pieces go out in order, each after its
// pause (and, for a piece that says so, once the test's condition holds),
// then the server keeps the connection open for hold_ms (or until the
// client closes it) and closes it. Any bytes can be sent; nothing is checked.
// Every wait is bounded; the destructor stops the thread.
//
//   HttpTestServer server({{"HTTP/1.1 200 OK\r\n\r\n"}, {"body", 50}});
//   http_download_file("127.0.0.1", "/", server.port(), "out.txt", 2000);
//   server.requests();   // {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n..."}
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/platform/socket_calls.h"

namespace zbx::test {

struct ServerPiece {
  std::string bytes;  // sent whole
  int pause_ms = 0;   // quiet time before it is sent
  int repeat = 1;     // times it is sent, each after its pause (a hostile server's endless part)
  // When set, the piece waits (after its pause, at most 5 s) until this is
  // true, for a fact of the test's such as "the client has read the last piece".
  std::function<bool()> after = nullptr;
};

class HttpTestServer {
 public:
  // Listens on 127.0.0.1:port (0: a port the system picks). valid() is
  // false when the port cannot be had (port 80 without the right to bind it,
  // or in use).
  explicit HttpTestServer(std::vector<ServerPiece> pieces, int hold_ms = 0, int port = 0);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  bool valid() const { return listener_ != platform::kNoSocket; }
  int port() const { return port_; }

  // The requests received so far, each up to and including its blank line.
  std::vector<std::string> requests();
  // Connections accepted so far.
  int connections() const { return connections_.load(); }
  // Wait (at most timeout_ms) until n connections have been answered and closed.
  bool wait_answered(int n, int timeout_ms = 5000);

 private:
  void serve();
  void answer(platform::SocketHandle socket);

  std::vector<ServerPiece> pieces_;
  int hold_ms_;
  platform::SocketHandle listener_ = platform::kNoSocket;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> answered_{0};
  std::mutex mutex_;
  std::vector<std::string> requests_;  // guarded by mutex_
  std::thread thread_;
};

// A port on 127.0.0.1 where nobody listens (one that was just given back).
int refusing_port();

}  // namespace zbx::test
