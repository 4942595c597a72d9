// The response-header scan and the body's hand-over on arbitrary bytes.
//
// Input: one byte for the text target's size (1 to 64), one for the chunk
// length (1 to 32), the rest the bytes the server sent. The stream is fed in
// chunks of that length and checked against a plain reading of the rules:
// the body starts after the second line feed in a row (carriage returns not
// counted), the text holds it up to its first zero byte and size - 1 bytes,
// always zero-terminated, and nothing is written past the target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/net/http/http_response.h"

namespace {

// Where the body starts in the whole stream; npos when the header never ends.
std::size_t body_start(const std::string& stream) {
  int feeds = 0;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == '\r') continue;
    feeds = stream[i] == '\n' ? feeds + 1 : 0;
    if (feeds == 2) return i + 1;
  }
  return std::string::npos;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int room = data[0] % 64 + 1;
  const std::size_t chunk = data[1] % 32 + 1;
  const std::string stream(reinterpret_cast<const char*>(data + 2), size - 2);

  char text[64 + 8];
  std::memset(text, '#', sizeof text);
  text[0] = '\0';
  zbx::HttpResponse response;
  response.text = text;
  response.room = room;
  bool full = false;
  for (std::size_t from = 0; from < stream.size() && !full; from += chunk) {
    const std::size_t length = stream.size() - from < chunk ? stream.size() - from : chunk;
    full = zbx::take_response_chunk(response, stream.data() + from, static_cast<int>(length)) ==
           zbx::ChunkOutcome::kTextFull;
  }

  const std::size_t start = body_start(stream);
  const std::string body = start == std::string::npos ? std::string() : stream.substr(start);
  std::string expected = body.substr(0, std::strlen(body.c_str()));
  if (expected.size() > static_cast<std::size_t>(room - 1))
    expected.resize(static_cast<std::size_t>(room - 1));
  check(std::memchr(text, '\0', static_cast<std::size_t>(room)) != nullptr);  // terminated inside
  check(std::string(text) == expected);
  for (std::size_t i = static_cast<std::size_t>(room); i < sizeof text; ++i) check(text[i] == '#');
  check(response.header.ended == (start != std::string::npos));
  // Only a full text ends the feed early, and then the text holds all it can.
  if (full) check(expected.size() == static_cast<std::size_t>(room - 1));
  const std::int64_t all = static_cast<std::int64_t>(body.size());
  check(full ? response.body_bytes <= all : response.body_bytes == all);
  return 0;
}
