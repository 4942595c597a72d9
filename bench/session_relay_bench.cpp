// Relaying through the session host on the loopback (127.0.0.1 only), beside
// the anchor: a minimal single-threaded relay written here, which waits on
// its sockets, reads what came and sends each message on at once, in the same
// run and under the same load.
//
// 2, 16 and 127 hand-made clients (127 fill the host's 128 connections with
// its own link). One thread sends for every client, one reads for every
// client; each text carries its send time. Two loads:
//   paced: one direct message every 500 us, from each client in turn to a
//          random other one (light load: the latency of a quiet session);
//   full:  every client sends its share as fast as the relay takes it, eight
//          messages to a write, every tenth to all, the others to a random
//          other client.
// Counters: deliveries per second (first send to last delivery) and the
// delivery time's median and 99th percentile. A run that loses or
// misdelivers anything stops with an error.
//
//   taskset -c 13,14 build/linux-release/bin/session_relay_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/net/session/net_session.h"
#include "runtime/net/session/session_commands.h"
#include "runtime/net/session/session_join.h"
#include "runtime/net/session/wire_reader.h"
#include "runtime/net/socket/net_address.h"
#include "runtime/net/socket/socket_layer.h"

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

constexpr int kPacedMessages = 1000;
constexpr auto kPacedStep = std::chrono::microseconds(500);
constexpr int kRunLimitMs = 30000;

// --- the anchor: a minimal relay ---------------------------------------------------------------

class MinimalRelay {
 public:
  MinimalRelay() {
    listener_ = zbx::tcp_listen(0);
    port_ = zbx::port_from_network(zbx::peer_address(listener_).port);
    thread_ = std::thread([this] { run(); });
  }
  ~MinimalRelay() {
    stop_ = true;
    thread_.join();
    for (const Link& link : links_) zbx::close_slot(link.slot);
    zbx::close_slot(listener_);
  }
  int port() const { return port_; }

 private:
  struct Link {
    int slot;
    std::uint16_t id;
    std::unique_ptr<zbx::WireReader> reader;
    std::string out;  // what this pass of the loop sends it, in one write
  };

  void queue(Link& to, const zbx::SessionMessage& m) {
    unsigned char bytes[zbx::kMessageWireLimit];
    to.out.append(reinterpret_cast<const char*>(bytes),
                  static_cast<std::size_t>(zbx::encode_message(m, bytes)));
  }

  void relay(Link& from, zbx::SessionMessage& m) {
    if (m.type == zbx::kMessageJoin) {
      from.id = next_id_++;
      queue(from, zbx::bare_message(zbx::kMessageWelcome, from.id, 0));
      return;
    }
    if (m.type != zbx::kMessageData) return;
    for (Link& to : links_) {
      if (to.id == 0 || to.id == m.from || (m.to != zbx::kToEveryone && m.to != to.id)) continue;
      const std::uint16_t addressed = m.to;
      m.to = to.id;
      queue(to, m);
      m.to = addressed;
    }
  }

  // Wait for input, read every connection that has some, relay it, then one
  // blocking write per connection with output.
  void run() {
    std::vector<zbx::SlotWait> waits;
    zbx::SessionMessage m;
    while (!stop_) {
      waits.clear();
      for (const Link& link : links_) waits.push_back(zbx::SlotWait{link.slot, false, false, false});
      waits.push_back(zbx::SlotWait{listener_, false, false, false});
      if (zbx::wait_slots(waits.data(), static_cast<int>(waits.size()), 10) <= 0) continue;
      if (waits.back().readable) {
        const int slot = zbx::tcp_accept(listener_, nullptr);
        if (slot >= 0) {
          zbx::set_no_delay(slot);
          links_.push_back(Link{slot, 0, std::unique_ptr<zbx::WireReader>(new zbx::WireReader()), {}});
        }
      }
      for (std::size_t i = 0; i < waits.size() - 1; ++i) {
        if (!waits[i].readable) continue;
        Link& link = links_[i];
        const int n = zbx::receive_bytes(link.slot, link.reader->space(), link.reader->space_left(), 0);
        if (n <= 0) continue;
        link.reader->commit(n);
        while (link.reader->take(m) == zbx::WireReader::kMessage) relay(link, m);
      }
      for (Link& link : links_) {
        if (link.out.empty()) continue;
        zbx::send_bytes(link.slot, link.out.data(), static_cast<int>(link.out.size()), nullptr);
        link.out.clear();
      }
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::uint16_t next_id_ = zbx::kFirstPlayerId;
  std::vector<Link> links_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// --- the clients -------------------------------------------------------------------------------

struct Client {
  int slot = -1;
  std::uint16_t id = 0;
  zbx::WireReader reader;
};

struct Figures {
  long long expected = 0;
  long long delivered = 0;
  long long wrong = 0;
  double seconds = 0;
  std::vector<std::int64_t> latency_ns;
  std::string problem;
};

bool send_message(int slot, const zbx::SessionMessage& m) {
  unsigned char bytes[zbx::kMessageWireLimit];
  const int n = zbx::encode_message(m, bytes);
  return zbx::send_bytes(slot, bytes, n, nullptr) == n;
}

// Connect and register every client: false when one fails.
bool join_all(std::vector<std::unique_ptr<Client>>& clients, int port) {
  for (auto& c : clients) {
    c->slot = zbx::tcp_connect(zbx::ipv4_address(127, 0, 0, 1, port), 5000);
    if (c->slot < 0) return false;
    zbx::set_no_delay(c->slot);
    zbx::JoinRecord record;
    record.name = "bench";
    if (!send_message(c->slot, zbx::encode_join(record))) return false;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    zbx::SessionMessage m;
    while (c->id == 0 && Clock::now() < deadline) {
      zbx::SlotWait wait{c->slot, false, false, false};
      zbx::wait_slots(&wait, 1, 10);
      const int n = zbx::receive_bytes(c->slot, c->reader.space(), c->reader.space_left(), 0);
      if (n == 0) return false;
      if (n > 0) c->reader.commit(n);
      while (c->reader.take(m) == zbx::WireReader::kMessage) {
        if (m.type == zbx::kMessageWelcome) c->id = m.to;
      }
    }
    if (c->id == 0) return false;
  }
  for (auto& c : clients) zbx::set_blocking(c->slot, 1);
  return true;
}

// Every client's messages in sending order: (sender, receiver index or -1
// for all). At full load each client sends kBurst messages in one write.
constexpr int kBurst = 8;
std::vector<std::pair<int, int>> make_plan(int clients, bool full, int per_client) {
  std::vector<std::pair<int, int>> plan;
  std::uint32_t state = 2463534242u;
  const int total = full ? clients * per_client : kPacedMessages;
  for (int k = 0; k < total; ++k) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const int burst = k / kBurst;
    const int from = full ? burst % clients : k % clients;
    const int index = (burst / clients) * kBurst + k % kBurst;  // in the sender's own sequence
    const bool all = full && index % 10 == 0;
    int to = static_cast<int>(state % static_cast<std::uint32_t>(clients - 1));
    if (to >= from) ++to;
    plan.emplace_back(from, all ? -1 : to);
  }
  return plan;
}

// The send time at the start of a text.
bool read_time(const char* text, int n, long long& out) {
  out = 0;
  int i = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) out = out * 10 + (text[i] - '0');
  return i > 0;
}

// The reader of every client: until every expected delivery came or the time is up.
void read_all(std::vector<std::unique_ptr<Client>>& clients, Figures& figures, std::int64_t& last_ns) {
  std::vector<zbx::SlotWait> waits;
  for (auto& c : clients) waits.push_back(zbx::SlotWait{c->slot, false, false, false});
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kRunLimitMs);
  zbx::WireReader::View view;
  while (figures.delivered + figures.wrong < figures.expected) {
    if (Clock::now() >= deadline) {
      figures.problem = "the time ran out";
      return;
    }
    if (zbx::wait_slots(waits.data(), static_cast<int>(waits.size()), 10) <= 0) continue;
    for (std::size_t i = 0; i < waits.size(); ++i) {
      if (!waits[i].readable) continue;
      Client& c = *clients[i];
      const int n = zbx::receive_bytes(c.slot, c.reader.space(), c.reader.space_left(), 0);
      if (n <= 0) {
        figures.problem = "a client was closed";
        return;
      }
      c.reader.commit(n);
      const std::int64_t arrived = now_ns();
      while (c.reader.take_view(view) == zbx::WireReader::kMessage) {
        long long sent = 0;
        if (view.header.type != zbx::kMessageData || view.header.to != c.id ||
            !read_time(view.payload, view.header.length, sent)) {
          ++figures.wrong;
          continue;
        }
        ++figures.delivered;
        figures.latency_ns.push_back(arrived - sent);
        last_ns = arrived;
      }
    }
  }
}

Figures run_load(int port, int count, bool full, int per_client) {
  Figures figures;
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < count; ++i) clients.emplace_back(new Client());
  if (!join_all(clients, port)) {
    figures.problem = "a client could not join";
  } else {
    const std::vector<std::pair<int, int>> plan = make_plan(count, full, per_client);
    for (const auto& step : plan) figures.expected += step.second < 0 ? count - 1 : 1;
    figures.latency_ns.reserve(static_cast<std::size_t>(figures.expected));
    std::int64_t last_ns = 0;
    const std::int64_t start = now_ns();
    std::thread reader([&] { read_all(clients, figures, last_ns); });
    Clock::time_point next = Clock::now();
    std::string batch;
    for (std::size_t k = 0; k < plan.size(); ++k) {
      const auto& step = plan[k];
      if (!full) {
        next += kPacedStep;
        std::this_thread::sleep_until(next);
      }
      const Client& from = *clients[static_cast<std::size_t>(step.first)];
      const std::uint16_t to =
          step.second < 0 ? zbx::kToEveryone : clients[static_cast<std::size_t>(step.second)]->id;
      char text[48];
      const int n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(now_ns()));
      unsigned char bytes[zbx::kMessageWireLimit];
      batch.append(
          reinterpret_cast<const char*>(bytes),
          static_cast<std::size_t>(zbx::encode_message(zbx::data_message(from.id, to, text, n), bytes)));
      if (k + 1 < plan.size() && plan[k + 1].first == step.first) continue;  // the rest of its burst first
      if (zbx::send_bytes(from.slot, batch.data(), static_cast<int>(batch.size()), nullptr) < 0) break;
      batch.clear();
    }
    reader.join();
    figures.seconds = static_cast<double>(last_ns - start) / 1e9;
  }
  for (auto& c : clients) {
    if (c->slot >= 0) zbx::close_slot(c->slot);
  }
  return figures;
}

double percentile_us(std::vector<std::int64_t>& values, double fraction) {
  if (values.empty()) return 0;
  const std::size_t at =
      std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return static_cast<double>(values[at]) / 1000.0;
}

// Messages per client at full load: about half a million deliveries at 127
// clients, so the brief run stays short.
int full_share(int clients) { return clients >= 100 ? 300 : clients >= 10 ? 2000 : 20000; }

void report(benchmark::State& state, Figures& figures) {
  if (!figures.problem.empty() || figures.delivered != figures.expected || figures.wrong != 0) {
    const std::string why = "relay failed: " + figures.problem + " delivered " +
                            std::to_string(figures.delivered) + " of " + std::to_string(figures.expected) +
                            ", wrong " + std::to_string(figures.wrong);
    state.SkipWithError(why.c_str());
    return;
  }
  state.SetIterationTime(figures.seconds > 0 ? figures.seconds : 1e-9);
  state.counters["per_second"] = static_cast<double>(figures.delivered) / figures.seconds;
  state.counters["p50_us"] = percentile_us(figures.latency_ns, 0.50);
  state.counters["p99_us"] = percentile_us(figures.latency_ns, 0.99);
}

// A port the system picks, given back at once.
int free_port() {
  const int slot = zbx::tcp_listen(0);
  const int port = zbx::port_from_network(zbx::peer_address(slot).port);
  zbx::close_slot(slot);
  return port;
}

void BM_SessionHostRelay(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  const bool full = state.range(1) != 0;
  zbx::session_create();
  for (auto _ : state) {
    zbx::socket_start();
    const int port = free_port();
    if (zbx::session_host(port) != 1) {
      state.SkipWithError("cannot host");
      zbx::socket_stop();
      break;
    }
    Figures figures = run_load(port, clients, full, full_share(clients));
    zbx::session_end();
    zbx::socket_stop();
    report(state, figures);
  }
}

void BM_MinimalRelay(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  const bool full = state.range(1) != 0;
  for (auto _ : state) {
    zbx::socket_start();
    Figures figures;
    {
      MinimalRelay relay;
      figures = run_load(relay.port(), clients, full, full_share(clients));
    }
    zbx::socket_stop();
    report(state, figures);
  }
}

// Host and anchor side by side for each case, so the two share the machine's state.
void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"clients", "full"})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SessionHostRelay)->Args({2, 0})->Apply(cases);
BENCHMARK(BM_MinimalRelay)->Args({2, 0})->Apply(cases);
BENCHMARK(BM_SessionHostRelay)->Args({16, 0})->Apply(cases);
BENCHMARK(BM_MinimalRelay)->Args({16, 0})->Apply(cases);
BENCHMARK(BM_SessionHostRelay)->Args({127, 0})->Apply(cases);
BENCHMARK(BM_MinimalRelay)->Args({127, 0})->Apply(cases);
BENCHMARK(BM_SessionHostRelay)->Args({2, 1})->Apply(cases);
BENCHMARK(BM_MinimalRelay)->Args({2, 1})->Apply(cases);
BENCHMARK(BM_SessionHostRelay)->Args({16, 1})->Apply(cases);
BENCHMARK(BM_MinimalRelay)->Args({16, 1})->Apply(cases);
BENCHMARK(BM_SessionHostRelay)->Args({127, 1})->Apply(cases);
BENCHMARK(BM_MinimalRelay)->Args({127, 1})->Apply(cases);

}  // namespace
