// TCP throughput over the loopback (127.0.0.1 only): send_bytes and
// receive_bytes of the socket layer against the same transfer made with the
// plain socket calls of the platform layer, on a second connection of the
// same run. Each iteration sends one chunk and reads it back whole on the
// other end of the connection.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "runtime/net/socket/net_address.h"
#include "runtime/net/socket/socket_layer.h"
#include "runtime/platform/socket_calls.h"

namespace {

using zbx::platform::SocketHandle;

zbx::platform::SocketCalls& sys() { return zbx::platform::socket_calls(); }

// Every wait for the other end is bounded: five seconds per chunk.
using Clock = std::chrono::steady_clock;
Clock::time_point chunk_deadline() { return Clock::now() + std::chrono::seconds(5); }

// Two connected slots of the layer: client and accepted server side.
struct LayerLink {
  int client = -1;
  int server = -1;
};

LayerLink layer_link() {
  static LayerLink link = [] {
    LayerLink made;
    zbx::socket_start();
    const int listener = zbx::tcp_listen(0);
    const int port = zbx::port_from_network(zbx::peer_address(listener).port);
    made.client = zbx::tcp_connect(zbx::ipv4_address(127, 0, 0, 1, port), 2000);
    for (int i = 0; i < 2000 && made.server < 0; ++i) made.server = zbx::tcp_accept(listener, nullptr);
    zbx::close_slot(listener);
    return made;
  }();
  return link;
}

// The same with plain sockets, no slot table and no layer rules.
struct PlainLink {
  SocketHandle client = zbx::platform::kNoSocket;
  SocketHandle server = zbx::platform::kNoSocket;
};

PlainLink plain_link() {
  static PlainLink link = [] {
    PlainLink made;
    sys().start_up();
    SocketHandle listener = sys().open(zbx::kFamilyIPv4, false);
    sys().bind(listener, zbx::ipv4_address(127, 0, 0, 1, 0));
    sys().listen(listener, 1);
    zbx::NetAddress bound = zbx::kNoAddress;
    sys().local_address(listener, &bound);
    made.client = sys().open(zbx::kFamilyIPv4, false);
    sys().connect(made.client, bound);  // blocking: the loopback answers at once
    zbx::NetAddress peer = zbx::kNoAddress;
    made.server = sys().accept(listener, &peer);
    sys().close(listener);
    sys().set_blocking(made.client, false);
    sys().set_blocking(made.server, false);
    return made;
  }();
  return link;
}

void BM_LayerSendReceive(benchmark::State& state) {
  const LayerLink link = layer_link();
  if (link.client < 0 || link.server < 0) {
    state.SkipWithError("no loopback connection");
    return;
  }
  const int size = static_cast<int>(state.range(0));
  std::vector<char> out(static_cast<std::size_t>(size), 'x');
  std::vector<char> in(static_cast<std::size_t>(size));
  for (auto _ : state) {
    if (zbx::send_bytes(link.client, out.data(), size, nullptr) != size) {
      state.SkipWithError("send failed");
      break;
    }
    int got = -2;
    const Clock::time_point deadline = chunk_deadline();
    while (got == -2 && Clock::now() < deadline) {
      got = zbx::receive_bytes(link.server, in.data(), size, 1);  // -2: not there yet
    }
    if (got != size) {
      state.SkipWithError("receive failed");
      break;
    }
    benchmark::DoNotOptimize(in.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

void BM_PlainSendReceive(benchmark::State& state) {
  const PlainLink link = plain_link();
  if (link.client < 0 || link.server < 0) {
    state.SkipWithError("no loopback connection");
    return;
  }
  const int size = static_cast<int>(state.range(0));
  std::vector<char> out(static_cast<std::size_t>(size), 'x');
  std::vector<char> in(static_cast<std::size_t>(size));
  for (auto _ : state) {
    const Clock::time_point deadline = chunk_deadline();
    int sent = 0;
    while (sent < size && Clock::now() < deadline) {
      const int result = sys().send(link.client, out.data() + sent, size - sent);
      if (result > 0) sent += result;
    }
    int got = 0;
    while (got < size && Clock::now() < deadline) {
      const int result = sys().receive(link.server, in.data() + got, size - got);
      if (result > 0) got += result;
    }
    if (got != size) {
      state.SkipWithError("plain transfer failed");
      break;
    }
    benchmark::DoNotOptimize(in.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

// Layer and plain take turns for each chunk size, so both see the same machine.
BENCHMARK(BM_LayerSendReceive)->Arg(64);
BENCHMARK(BM_PlainSendReceive)->Arg(64);
BENCHMARK(BM_LayerSendReceive)->Arg(1024);
BENCHMARK(BM_PlainSendReceive)->Arg(1024);
BENCHMARK(BM_LayerSendReceive)->Arg(16 * 1024);
BENCHMARK(BM_PlainSendReceive)->Arg(16 * 1024);
BENCHMARK(BM_LayerSendReceive)->Arg(64 * 1024);
BENCHMARK(BM_PlainSendReceive)->Arg(64 * 1024);

}  // namespace
