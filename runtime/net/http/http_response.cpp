#include "runtime/net/http/http_response.h"

#include <cstring>
#include <string>

#include "runtime/files/rt_file.h"
#include "runtime/net/socket/socket_layer.h"
#include "runtime/platform/socket_error_codes.h"

namespace zbx {

int scan_header(HttpHeaderScan& scan, const char* chunk, int length) noexcept {
  if (scan.ended) return 0;
  for (int i = 0; i < length; ++i) {
    const char byte = chunk[i];
    if (byte == '\r') continue;  // "\r\n\r\n" and "\n\n" both end the header
    if (byte != '\n') {
      scan.line_feeds = 0;
      continue;
    }
    if (++scan.line_feeds == 2) {
      scan.ended = true;
      return i + 1;
    }
  }
  return length;
}

namespace {

// Copy body bytes to the text target, up to its room and its first zero byte.
void copy_to_text(HttpResponse& response, const char* body, int length) {
  if (response.text == nullptr || response.text_ended || response.room <= 1) return;
  const int most = length < response.room - 1 ? length : response.room - 1;
  const void* zero = std::memchr(body, '\0', static_cast<std::size_t>(most));
  const int count = zero != nullptr ? static_cast<int>(static_cast<const char*>(zero) - body) : most;
  std::memcpy(response.text, body, static_cast<std::size_t>(count));
  response.text += count;
  *response.text = '\0';
  response.room -= count;
  // Later bytes would land after the zero byte's place and join the text.
  if (zero != nullptr) response.text_ended = true;
}

}  // namespace

ChunkOutcome take_response_chunk(HttpResponse& response, const char* chunk, int length) {
  const int start = scan_header(response.header, chunk, length);
  if (start >= length) return ChunkOutcome::kMore;  // all header (or nothing)
  const char* body = chunk + start;
  int count = length - start;
  bool too_long = false;
  if (response.max_body > 0 && count > response.max_body - response.body_bytes) {
    count = static_cast<int>(response.max_body - response.body_bytes);  // what the bound still lets in
    too_long = true;
  }
  response.body_bytes += count;
  if (response.file != nullptr && count > 0 && !response.file->write(body, count))
    return ChunkOutcome::kWriteFailed;
  if (response.text != nullptr) copy_to_text(response, body, count);
  // A full text ends the download before any further byte counts.
  if (response.text != nullptr && response.room <= 1) return ChunkOutcome::kTextFull;
  return too_long ? ChunkOutcome::kTooLong : ChunkOutcome::kMore;
}

void report_body_too_long(std::int64_t max_body) {
  const std::string text =
      "the body is longer than the download's limit of " + std::to_string(max_body) + " bytes";
  set_last_socket_error(kSocketMessageTooLong, text.c_str());
}

}  // namespace zbx
