// The session soak: many hand-made clients on the loopback, each sending its
// share of messages to random other clients and to all, through the session
// hosted on port by this process. Header only, on the runtime's socket layer,
// so the tests and the benchmark drive the same soak.
//
// Every client runs a writer and a reader thread. A message's text carries
// its sender, its number in the sender's sequence and its send time, so each
// reader can check that nothing is lost, duplicated or reordered per sender
// and measure the delivery time. The whole run ends by itself after
// time_limit_ms at the latest.
//
// Client 0 is the hosting program itself: a player made with player_create
// that sends with message_send and polls message_receive, so the program's
// side of the session is under the same load (the host's own link is one of
// the 128 connections it holds, so 128 clients are 127 connections plus it).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/net/session/session_commands.h"
#include "runtime/net/session/session_message.h"
#include "runtime/net/session/wire_reader.h"
#include "runtime/net/socket/address_resolution.h"
#include "runtime/net/socket/socket_layer.h"
#include "tests/net/session/session_client_steps.h"

namespace zbx::test {

struct SoakFigures {
  long long sent = 0;          // messages the clients sent
  long long expected = 0;      // deliveries the plan asks for
  long long delivered = 0;     // deliveries that came
  long long out_of_order = 0;  // deliveries whose number was not above the sender's last one
  long long foreign = 0;       // deliveries nobody planned (wrong receiver, bad text)
  double seconds = 0;          // from the first send to the last delivery
  double per_second = 0;       // deliveries per second
  double p50_us = 0;           // delivery time, median
  double p99_us = 0;           // delivery time, 99th percentile
  std::string problem;         // empty when every client joined and the run ended in time
  bool ok() const { return problem.empty() && delivered == expected && out_of_order == 0 && foreign == 0; }
};

namespace soak_detail {

using Clock = std::chrono::steady_clock;

inline std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The plan: for each client and message, the receiver's index, or -1 for all.
inline std::vector<std::vector<int>> make_plan(int clients, int messages, int broadcast_every) {
  std::vector<std::vector<int>> plan(static_cast<std::size_t>(clients));
  for (int i = 0; i < clients; ++i) {
    std::uint32_t state = 2463534242u ^ static_cast<std::uint32_t>(i * 7919 + 1);
    for (int k = 0; k < messages; ++k) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      int to = -1;
      if (broadcast_every <= 0 || k % broadcast_every != 0) {
        to = static_cast<int>(state % static_cast<std::uint32_t>(clients - 1));
        if (to >= i) ++to;  // never itself
      }
      plan[static_cast<std::size_t>(i)].push_back(to);
    }
  }
  return plan;
}

struct Client {
  bool local = false;  // the hosting program's own player, through the session commands
  int slot = -1;
  std::uint16_t id = 0;
  WireReader reader;
  long long expected = 0;
  long long delivered = 0;
  long long out_of_order = 0;
  long long foreign = 0;
  std::vector<int> last_number;          // per sender index, the last number seen
  std::vector<std::int64_t> latency_ns;  // one per delivery
  std::atomic<bool> done{false};
};

inline bool send_message(int slot, const SessionMessage& message) {
  unsigned char wire[kMessageWireLimit];
  const int n = encode_message(message, wire);
  return send_bytes(slot, wire, n, nullptr) == n;
}

// Connect and register: the id, 0 when it fails within the deadline.
inline std::uint16_t join(Client& c, int port, Clock::time_point deadline) {
  if (c.local) return static_cast<std::uint16_t>(player_create(RtString("soak")));
  c.slot = tcp_connect(resolve_address("127.0.0.1", port), 5000);
  if (c.slot < 0) return 0;
  SessionMessage m = join_message("soak");
  if (!send_message(c.slot, m)) return 0;
  while (Clock::now() < deadline) {
    const int n = receive_bytes(c.slot, c.reader.space(), c.reader.space_left(), 0);
    if (n == 0) return 0;
    if (n > 0) c.reader.commit(n);
    while (c.reader.take(m) == WireReader::kMessage) {
      if (m.type == kMessageWelcome) return m.to;
    }
    if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

// "<sender index> <number> <send time ns>"
inline void check(Client& c, bool is_data, const char* text, int clients, std::int64_t arrived) {
  int sender = -1;
  int number = -1;
  long long sent_ns = 0;
  if (!is_data || std::sscanf(text, "%d %d %lld", &sender, &number, &sent_ns) != 3 || sender < 0 ||
      sender >= clients) {
    ++c.foreign;
    return;
  }
  ++c.delivered;
  int& last = c.last_number[static_cast<std::size_t>(sender)];
  if (number <= last) ++c.out_of_order;
  last = number;
  c.latency_ns.push_back(arrived - sent_ns);
}

inline void read_all(Client& c, int clients, const std::atomic<bool>& stop) {
  if (c.local) {
    RtString text;
    while (c.delivered + c.foreign < c.expected && !stop) {
      message_receive(text, c.id);
      if (text.empty()) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      check(c, true, text.c_str(), clients, now_ns());
    }
    c.done = true;
    return;
  }
  SessionMessage m;
  while (c.delivered + c.foreign < c.expected) {
    const int n = receive_bytes(c.slot, c.reader.space(), c.reader.space_left(), 0);
    if (n <= 0) break;  // closed: the run's time is up (the slot blocks, so -2 never comes)
    c.reader.commit(n);
    const std::int64_t arrived = now_ns();
    while (c.reader.take(m) == WireReader::kMessage)
      check(c, m.type == kMessageData, m.payload, clients, arrived);
  }
  c.done = true;
}

inline double percentile_us(std::vector<std::int64_t>& values, double fraction) {
  if (values.empty()) return 0;
  const std::size_t at =
      std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return static_cast<double>(values[at]) / 1000.0;
}

}  // namespace soak_detail

// Run the soak against the session hosted on port (the socket layer started).
// Every broadcast_every-th message of a client goes to all, the others to a
// random other client.
inline SoakFigures run_session_soak(int port, int clients, int messages, int broadcast_every,
                                    int time_limit_ms) {
  using namespace soak_detail;
  SoakFigures figures;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(time_limit_ms);
  const std::vector<std::vector<int>> plan = make_plan(clients, messages, broadcast_every);
  std::vector<std::unique_ptr<Client>> all;
  for (int i = 0; i < clients; ++i) {
    all.emplace_back(new Client());
    all.back()->local = i == 0;
    all.back()->last_number.assign(static_cast<std::size_t>(clients), -1);
  }
  for (int i = 0; i < clients; ++i) {
    for (int to : plan[static_cast<std::size_t>(i)]) {
      if (to >= 0) {
        ++all[static_cast<std::size_t>(to)]->expected;
      } else {
        for (int j = 0; j < clients; ++j) {
          if (j != i) ++all[static_cast<std::size_t>(j)]->expected;
        }
      }
    }
  }
  for (auto& c : all) {
    c->id = join(*c, port, deadline);
    if (c->id == 0) figures.problem = "a client could not join";
    figures.expected += c->expected;
  }
  if (figures.problem.empty()) {
    for (auto& c : all) {
      if (!c->local) set_blocking(c->slot, 1);
    }
    std::atomic<bool> stop{false};
    const std::int64_t start = now_ns();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
      Client& c = *all[static_cast<std::size_t>(i)];
      threads.emplace_back([&c, clients, &stop] { read_all(c, clients, stop); });
      threads.emplace_back([&, i] {
        for (int k = 0; k < messages; ++k) {
          const int to = plan[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
          char text[64];
          const int n =
              std::snprintf(text, sizeof text, "%d %d %lld", i, k, static_cast<long long>(now_ns()));
          const std::uint16_t target = to < 0 ? kToEveryone : all[static_cast<std::size_t>(to)]->id;
          if (c.local) {
            if (message_send(c.id, to < 0 ? 0 : target, RtString(text)) != 1) break;
          } else if (!send_message(c.slot, data_message(c.id, target, text, n))) {
            break;
          }
        }
      });
    }
    figures.sent = static_cast<long long>(clients) * messages;
    for (;;) {
      bool finished = true;
      for (auto& c : all) finished = finished && c->done.load();
      if (finished) break;
      if (Clock::now() >= deadline) {
        figures.problem = "the time ran out";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::int64_t end = now_ns();
    if (!figures.problem.empty()) {
      stop = true;
      for (auto& c : all) {
        if (!c->local) close_slot(c->slot);  // wakes the blocked readers and writers
      }
    }
    for (std::thread& t : threads) t.join();
    figures.seconds = static_cast<double>(end - start) / 1e9;
  }
  std::vector<std::int64_t> latency;
  for (auto& c : all) {
    figures.delivered += c->delivered;
    figures.out_of_order += c->out_of_order;
    figures.foreign += c->foreign;
    latency.insert(latency.end(), c->latency_ns.begin(), c->latency_ns.end());
    if (!c->local && c->slot >= 0) close_slot(c->slot);
  }
  figures.per_second = figures.seconds > 0 ? static_cast<double>(figures.delivered) / figures.seconds : 0;
  figures.p50_us = percentile_us(latency, 0.50);
  figures.p99_us = percentile_us(latency, 0.99);
  return figures;
}

}  // namespace zbx::test
