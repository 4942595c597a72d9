// Downloading 100 MB over the loopback (127.0.0.1 only): http_download_file
// against curl fetching the same body from the same server, in the same run.
// The server is a thread of this process sending the body from memory, so it
// is not what limits either client. Both write the body to a file in the
// temporary folder. curl runs as a child process (real time is measured);
// when it is not installed its benchmark is skipped with a message.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runtime/net/http/http_download.h"
#include "runtime/net/socket/net_address.h"
#include "runtime/platform/socket_calls.h"

namespace {

using zbx::platform::SocketHandle;

constexpr std::int64_t kBodyBytes = 100 * 1000 * 1000;
constexpr int kSendPiece = 1 << 20;
constexpr int kWaitMs = 5000;  // every wait of the server is bounded

const zbx::platform::SocketCalls& sys() { return zbx::platform::system_socket_calls(); }

// Serves the 100 MB body to every connection until the program ends.
class BodyServer {
 public:
  BodyServer() : body_(static_cast<std::size_t>(kSendPiece)) {
    for (std::size_t i = 0; i < body_.size(); ++i) body_[i] = static_cast<char>('a' + i % 26);
    sys().start_up();
    listener_ = sys().open(zbx::kFamilyIPv4, false);
    zbx::NetAddress bound = zbx::ipv4_address(127, 0, 0, 1, 0);
    if (listener_ < 0 || sys().bind(listener_, bound) < 0 || sys().listen(listener_, 4) < 0) return;
    sys().local_address(listener_, &bound);
    port_ = zbx::port_from_network(bound.port);
    std::thread([this] { serve(); }).detach();  // lives as long as the process
  }
  int port() const { return port_; }

 private:
  void serve() {
    for (;;) {
      if (sys().wait_readable(listener_, kWaitMs) <= 0) continue;
      zbx::NetAddress peer = zbx::kAnyAddress;
      const SocketHandle socket = sys().accept(listener_, &peer);
      if (socket < 0) continue;
      sys().set_blocking(socket, true);
      answer(socket);
      sys().shut_down(socket);
      sys().close(socket);
    }
  }
  void answer(SocketHandle socket) {
    std::string request;
    char part[4096];
    while (request.find("\r\n\r\n") == std::string::npos && sys().wait_readable(socket, kWaitMs) > 0) {
      const int got = sys().receive(socket, part, sizeof part);
      if (got <= 0) return;
      request.append(part, static_cast<std::size_t>(got));
    }
    const std::string header =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodyBytes) + "\r\nConnection: close\r\n\r\n";
    if (sys().send(socket, header.data(), static_cast<int>(header.size())) < 0) return;
    for (std::int64_t sent = 0; sent < kBodyBytes;) {
      const int piece = static_cast<int>(kBodyBytes - sent < kSendPiece ? kBodyBytes - sent : kSendPiece);
      const int result = sys().send(socket, body_.data(), piece);
      if (result <= 0) return;  // the client went away
      sent += result;
    }
  }
  std::vector<char> body_;
  SocketHandle listener_ = zbx::platform::kNoSocket;
  int port_ = 0;
};

BodyServer& server() {
  static BodyServer made;
  return made;
}

std::string target_file(const char* name) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" + name;
}

long long size_of(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  std::fseek(file, 0, SEEK_END);
  const long long size = std::ftell(file);
  std::fclose(file);
  return size;
}

void BM_HttpDownloadFile(benchmark::State& state) {
  if (server().port() == 0) return state.SkipWithError("no loopback server");
  const std::string file = target_file("zbx_http_bench_runtime.bin");
  for (auto _ : state) {
    if (zbx::http_download_file("127.0.0.1", "/body", server().port(), file.c_str(), kWaitMs) != 1) {
      return state.SkipWithError("the download failed");
    }
  }
  if (size_of(file) != kBodyBytes) state.SkipWithError("the file does not hold the whole body");
  std::remove(file.c_str());
  state.SetBytesProcessed(state.iterations() * kBodyBytes);
}
BENCHMARK(BM_HttpDownloadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlDownload(benchmark::State& state) {
  if (std::system("curl --version >/dev/null 2>&1") != 0) {
    return state.SkipWithError("curl is not installed: no anchor (apt-get install curl)");
  }
  if (server().port() == 0) return state.SkipWithError("no loopback server");
  const std::string file = target_file("zbx_http_bench_curl.bin");
  const std::string command =
      "curl -s -o '" + file + "' http://127.0.0.1:" + std::to_string(server().port()) + "/body";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) return state.SkipWithError("curl failed");
  }
  if (size_of(file) != kBodyBytes) state.SkipWithError("the file does not hold the whole body");
  std::remove(file.c_str());
  state.SetBytesProcessed(state.iterations() * kBodyBytes);
}
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
