// The download: connect, send the request, receive until the server closes.
#include "runtime/net/http/http_download.h"

#include <chrono>
#include <climits>
#include <memory>
#include <string>

#include "runtime/files/rt_file.h"
#include "runtime/net/http/http_request.h"
#include "runtime/net/http/http_response.h"
#include "runtime/net/http/page_download.h"
#include "runtime/net/socket/address_resolution.h"
#include "runtime/net/socket/socket_layer.h"
#include "runtime/net/socket/socket_table.h"
#include "runtime/platform/page_fetch.h"
#include "runtime/platform/socket_calls.h"

namespace zbx {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultPort = 80;
constexpr int kLongestWaitMs = 30000;  // also the wait for a time-out out of range

// The connect time-out's span, which also bounds each wait for more bytes.
int wait_span_ms(int timeout_ms) {
  return timeout_ms >= 1 && timeout_ms <= kLongestWaitMs ? timeout_ms : kLongestWaitMs;
}

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Wait until bytes (or the server's close) arrive on slot, at most wait_ms.
// Waiting for readiness instead of sleeping blind between receives: the
// same results, without a pause after every empty receive.
void wait_for_bytes(int slot, int wait_ms) {
  platform::socket_calls().wait_readable(slot_handle(slot), wait_ms);
}

// One call's connection: the layer started, the slot, the request buffer.
struct Download {
  int slot = -1;
  std::unique_ptr<char[]> buffer;  // the request, then each chunk received
  int size = 0;
};

// The failure exit: the layer's stop cannot wipe out why the download failed.
int fail(Download& download) {
  const int code = last_socket_error();
  if (download.slot >= 0) close_slot(download.slot);
  socket_stop();
  set_last_socket_error(code);
  return 0;
}

// The failure exit with the download's own code.
int fail_with(Download& download, int code) {
  if (download.slot >= 0) close_slot(download.slot);
  download.slot = -1;
  set_last_socket_error(code);
  return fail(download);
}

int succeed(Download& download) {
  close_slot(download.slot);
  download.buffer.reset();
  socket_stop();
  return 1;
}

// The failure exit with a code and a text of the download's own; stored
// after the layer's stop so that nothing wipes them out.
int fail_because(Download& download, int code, const std::string& why) {
  if (download.slot >= 0) close_slot(download.slot);
  download.slot = -1;
  socket_stop();
  set_last_socket_error(code, why.c_str());
  return 0;
}

int fail_past_deadline(Download& download, int total_ms) {
  return fail_because(download, kSocketTimedOut,
                      "the download took longer than its limit of " + std::to_string(total_ms) + " ms");
}

// The program's bound on the whole call; none when total_ms is 0 or less.
struct Deadline {
  bool set = false;
  int total_ms = 0;
  Clock::time_point at;
  explicit Deadline(int ms) : set(ms > 0), total_ms(ms), at(Clock::now() + std::chrono::milliseconds(ms)) {}
  // What is left of it, at most cap_ms (cap_ms itself when there is no bound);
  // a part of a millisecond counts as one, so 0 means it has passed.
  int left_ms(int cap_ms) const {
    if (!set) return cap_ms;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
    if (left <= 0) return 0;
    return left < cap_ms ? static_cast<int>(left) : cap_ms;
  }
  bool passed() const { return set && Clock::now() >= at; }
};

// Receive until the server closes, the text is full, or it goes quiet.
int receive_body(Download& download, HttpResponse& response, int timeout_ms, const Deadline& total) {
  const int span_ms = wait_span_ms(timeout_ms);
  Clock::time_point quiet_deadline = Clock::now() + std::chrono::milliseconds(span_ms);
  for (;;) {
    // A server that drips bytes or sends header lines for ever still ends here.
    if (total.passed()) return fail_past_deadline(download, total.total_ms);
    const int count = receive_bytes(download.slot, download.buffer.get(), download.size - 1, 0);
    // The layer gives a reset as 0 too, but a server that drops the
    // connection has not ended the body: a failure, with the reset's code.
    if (count == 0 && last_socket_error() == kSocketConnectionReset) return fail(download);
    if (count == 0) return succeed(download);
    if (count == -2) {
      const int left_ms = milliseconds_until(quiet_deadline);
      if (left_ms == 0) return fail_with(download, kSocketTimedOut);  // the server went quiet
      const int wait_ms = total.left_ms(left_ms);
      if (wait_ms == 0) return fail_past_deadline(download, total.total_ms);
      wait_for_bytes(download.slot, wait_ms);
      continue;
    }
    if (count < 0) return fail(download);
    quiet_deadline = Clock::now() + std::chrono::milliseconds(span_ms);
    switch (take_response_chunk(response, download.buffer.get(), count)) {
      case ChunkOutcome::kMore: break;
      case ChunkOutcome::kTextFull: return succeed(download);
      case ChunkOutcome::kWriteFailed: return fail(download);
      case ChunkOutcome::kTooLong: {
        close_slot(download.slot);
        download.slot = -1;
        socket_stop();
        report_body_too_long(response.max_body);
        return 0;
      }
    }
  }
}

}  // namespace

int http_get(const char* host, const char* path, int port, const char* file_name, char* buffer,
             int buffer_size, int timeout_ms, const HttpLimits& limits) {
  const Deadline total(limits.total_ms);
  host = host != nullptr ? host : "";
  path = path != nullptr ? path : "";
  if (!http_request_target_safe(host, path)) {  // a line break would add request lines
    set_last_socket_error(kSocketInvalidArgument);
    return 0;
  }
  RtFile file;  // closed on every path when it goes out of scope
  if (file_name != nullptr && !file.open_write(file_name)) return 0;
  HttpResponse response;
  if (file_name != nullptr) response.file = &file;
  if (limits.max_body_bytes > 0) response.max_body = limits.max_body_bytes;
  if (buffer != nullptr && buffer_size >= 1) {
    buffer[0] = '\0';  // no body yet: the empty text
    response.text = buffer;
    response.room = buffer_size;
  }
  // A page cannot reach a web server over a socket; its browser fetches instead.
  if (platform::page_fetch_calls().in_page())
    return page_get(host, path, port, response, wait_span_ms(timeout_ms));
  if (!socket_start()) return 0;
  Download download;
  port &= 0xFFFF;  // only the low 16 bits count
  const NetAddress address = resolve_address(host, port == 0 ? kDefaultPort : port);
  // The connect may take what is left of the program's bound, no more.
  const int connect_ms = total.set ? total.left_ms(wait_span_ms(timeout_ms)) : timeout_ms;
  const bool connect_bound_by_total = total.set && connect_ms < wait_span_ms(timeout_ms);
  if (total.set && connect_ms == 0) return fail_past_deadline(download, total.total_ms);
  download.slot = tcp_connect(address, connect_ms);
  if (download.slot < 0) {
    if (connect_bound_by_total && last_socket_error() == kSocketInProgress)
      return fail_past_deadline(download, total.total_ms);
    return fail(download);
  }
  set_blocking(download.slot, 0);
  download.size = http_request_buffer_size(host, path);
  download.buffer.reset(new char[static_cast<std::size_t>(download.size)]);
  const int length = format_http_request(download.buffer.get(), download.size, host, path);
  if (send_bytes(download.slot, download.buffer.get(), length, nullptr) < 1) return fail(download);
  return receive_body(download, response, timeout_ms, total);
}

int http_download_file(const RtString& host, const RtString& path, int port, const RtString& file_name,
                       int timeout_ms, const HttpLimits& limits) {
  return http_get(host.c_str(), path.c_str(), port, file_name.c_str(), nullptr, 0, timeout_ms, limits);
}

RtString& http_download_text(RtString& out, const RtString& host, const RtString& path, int port,
                             int max_length, int timeout_ms) {
  if (max_length < 0) max_length = 0;
  if (max_length == INT_MAX) max_length = INT_MAX - 1;  // room for the terminator
  out.reserve(static_cast<std::uint32_t>(max_length), false);
  out.set_length(0);  // a refused download gives the empty text too
  http_get(host.c_str(), path.c_str(), port, nullptr, out.data(), max_length + 1, timeout_ms);
  out.update_length();
  return out;
}

}  // namespace zbx
