/*
 * Turns a host name or numeric text into one socket address, and lists this machine's own
 * addresses as text. The two lookups lean on each other: an empty host takes the first entry of
 * the local list and resolves that text, while the list comes from resolving the machine's own
 * host name. Both follow the layer's current IP version and store a resolver failure as the last
 * socket error.
 */
#include "runtime/net/socket/address_resolution.h"

#include <cstring>
#include <string>

#include "runtime/net/socket/socket_layer.h"
#include "runtime/platform/socket_calls.h"

namespace zbx {

namespace {

constexpr int kMostAnswers = 256;  // more than a list of kAddressListLimit characters can hold
constexpr int kHostNameSize = 128;
constexpr std::size_t kLongestHostLine = 1023;

bool is_loopback_text(const char* text) {
  return std::strcmp(text, "127.0.0.1") == 0 || std::strcmp(text, "0:0:0:0:0:0:0:1") == 0 ||
         std::strcmp(text, "::1") == 0;
}

const char* loopback_of(std::int32_t family) { return family == kFamilyIPv6 ? "::1" : "127.0.0.1"; }

}  // namespace

NetAddress resolve_address(const char* host, int port) {
  const std::int32_t family = ip_family();
  if (host == nullptr || host[0] == '\0') {
    int count = 0;
    const char* list = local_address_list("\n", &count);
    if (list == nullptr || count == 0) return resolve_address(loopback_of(family), port);
    // Copies the first entry out of the list's thread buffer. That text is not empty, so the
    // recursion ends after one level.
    std::string first(list, std::strcspn(list, "\n"));
    if (first.size() > kLongestHostLine) first.resize(kLongestHostLine);
    return resolve_address(first.c_str(), port);
  }
  NetAddress answers[kMostAnswers];
  const int count = platform::socket_calls().resolve(
      host, family == kFamilyIPv6 ? kFamilyIPv6 : kFamilyUnspecified, answers, kMostAnswers);
  if (count < 0) {
    set_last_socket_error(-count);
    return kNoAddress;
  }
  // In IPv4 mode, answers of IPv6, IPv4, IPv4 give the second: the first is only held until an
  // IPv4 one replaces it. Without an answer of either family this stays kNoAddress.
  NetAddress taken = kNoAddress;
  for (int i = 0; i < count; ++i) {
    if (answers[i].family != kFamilyIPv4 && answers[i].family != kFamilyIPv6) continue;
    taken = answers[i];
    if (answers[i].family == family) break;  // the IP version's own kind ends the walk
  }
  if (taken.family == kFamilyNone) return kNoAddress;
  taken.port = port_to_network(port);
  return taken;
}

const char* local_address_list(const char* separator, int* count_out) {
  thread_local char list[kAddressListLimit + 1];
  int count = 0;
  if (count_out != nullptr) *count_out = 0;
  list[0] = '\0';
  if (separator == nullptr) separator = "";
  const std::int32_t family = ip_family();
  platform::SocketCalls& sys = platform::socket_calls();
  char name[kHostNameSize];
  int result = sys.host_name(name, kHostNameSize);
  NetAddress answers[kMostAnswers];
  if (result >= 0) result = sys.resolve(name, family, answers, kMostAnswers);
  if (result < 0) {
    set_last_socket_error(-result);
    return nullptr;
  }
  const std::size_t separator_length = std::strlen(separator);
  std::size_t used = 0;
  bool loopback_seen = false;
  auto append = [&](const char* text) {
    const std::size_t length = std::strlen(text);
    if (used + length + separator_length > kAddressListLimit) return false;
    std::memcpy(list + used, text, length);
    std::memcpy(list + used + length, separator, separator_length);
    used += length + separator_length;
    list[used] = '\0';
    ++count;
    return true;
  };
  for (int i = 0; i < result; ++i) {
    char text[kAddressTextSize];
    address_text(answers[i], text);
    // The same test as in append, made here to end the walk at the first address that does not
    // fit, so no shorter one further on slips in.
    if (used + std::strlen(text) + separator_length > kAddressListLimit) break;
    if (is_loopback_text(text)) {
      loopback_seen = true;  // listed once, at the end
      continue;
    }
    append(text);
  }
  if (loopback_seen) append(loopback_of(family));
  if (count_out != nullptr) *count_out = count;
  return list;
}

}  // namespace zbx
