// The session soak on the loopback (127.0.0.1 only): 128 hand-made clients,
// each sending 1000 messages, every tenth to all and the others to a random
// other client, relayed by a session this process hosts. Counters: deliveries
// per second and the delivery time's median and 99th percentile; a run that
// loses, duplicates or reorders anything fails.
//
// The anchor, in the same run: the same message texts sent over one plain
// loopback connection of the socket layer and read back whole, with no relay
// in between: what one hop costs.
//
//   build/linux-release/bin/session_soak_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>

#include "runtime/net/session/net_session.h"
#include "runtime/net/session/session_commands.h"
#include "runtime/net/session/wire_reader.h"
#include "runtime/net/socket/net_address.h"
#include "runtime/net/socket/socket_layer.h"
#include "tests/support/session_soak.h"

namespace {

// A port the system picks, given back at once.
int free_port() {
  zbx::socket_start();
  const int slot = zbx::tcp_listen(0);
  const int port = zbx::port_from_network(zbx::peer_address(slot).port);
  zbx::close_slot(slot);
  zbx::socket_stop();
  return port;
}

void BM_SessionSoak(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  const int messages = static_cast<int>(state.range(1));
  zbx::session_create();
  zbx::test::SoakFigures figures;
  for (auto _ : state) {
    const int port = free_port();
    if (zbx::session_host(port) != 1) {
      state.SkipWithError("cannot host");
      break;
    }
    figures = zbx::test::run_session_soak(port, clients, messages, 10, 240000);
    zbx::session_end();
    if (!figures.ok()) {
      const std::string why = "soak failed: " + figures.problem + " delivered " +
                              std::to_string(figures.delivered) + " of " + std::to_string(figures.expected) +
                              ", out of order " + std::to_string(figures.out_of_order) + ", foreign " +
                              std::to_string(figures.foreign);
      state.SkipWithError(why.c_str());
      break;
    }
    state.SetIterationTime(figures.seconds);
  }
  state.counters["deliveries"] = static_cast<double>(figures.delivered);
  state.counters["per_second"] = figures.per_second;
  state.counters["p50_us"] = figures.p50_us;
  state.counters["p99_us"] = figures.p99_us;
}
BENCHMARK(BM_SessionSoak)->Args({128, 1000})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The anchor: count messages over one loopback connection, reader on a thread.
void BM_DirectLoopbackMessages(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  zbx::socket_start();
  const int listener = zbx::tcp_listen(0);
  const int port = zbx::port_from_network(zbx::peer_address(listener).port);
  const int client = zbx::tcp_connect(zbx::ipv4_address(127, 0, 0, 1, port), 2000);
  int server = -1;
  for (int i = 0; i < 2000 && server < 0; ++i) {
    server = zbx::tcp_accept(listener, nullptr);
    if (server < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  zbx::set_blocking(server, 1);
  for (auto _ : state) {
    std::thread reader([&] {
      zbx::WireReader wire;
      zbx::SessionMessage m;
      for (int got = 0; got < count;) {
        const int n = zbx::receive_bytes(server, wire.space(), wire.space_left(), 0);
        if (n <= 0) break;
        wire.commit(n);
        while (wire.take(m) == zbx::WireReader::kMessage) ++got;
      }
    });
    unsigned char bytes[zbx::kMessageWireLimit];
    for (int k = 0; k < count; ++k) {
      char text[64];
      const int n = std::snprintf(text, sizeof text, "%d %d %lld", 1, k, 123456789012345LL);
      const int length = zbx::encode_message(zbx::data_message(101, 102, text, n), bytes);
      zbx::send_bytes(client, bytes, length, nullptr);
    }
    reader.join();
  }
  state.SetItemsProcessed(state.iterations() * count);
  zbx::close_slot(client);
  zbx::close_slot(server);
  zbx::close_slot(listener);
  zbx::socket_stop();
}
BENCHMARK(BM_DirectLoopbackMessages)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
