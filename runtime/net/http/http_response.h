// The response side of an HTTP download: where the header ends and where the
// body's bytes go, one received chunk at a time.
//
// No header line is interpreted (status, length and transfer coding are
// ignored): the header ends at the second line feed in a row, carriage
// returns not counted, and every byte after it is body, taken as the server
// sent it. The body goes to a file unchanged and/or into a text buffer, which
// keeps it up to its first zero byte.
//
//   char text[101];
//   HttpResponse response;
//   response.text = text;
//   response.room = sizeof text;
//   text[0] = '\0';
//   take_response_chunk(response, chunk, count);   // for every chunk received
#pragma once

#include <cstdint>

namespace zbx {

struct RtFile;

// --- the header's end ---------------------------------------------------------------

struct HttpHeaderScan {
  int line_feeds = 0;  // line feeds in a row so far, kept across chunks
  bool ended = false;  // the header is over: every further byte is body
};

// Scan chunk for the header's end: a carriage return leaves the count as it
// is, a line feed adds one, any other byte sets it to 0; at 2 the header ends
// with that byte. The offset of the first body byte in chunk: 0 once the
// header has ended before, length when the whole chunk is header.
int scan_header(HttpHeaderScan& scan, const char* chunk, int length) noexcept;

// --- the body's targets ---------------------------------------------------------------

struct HttpResponse {
  HttpHeaderScan header;        // where the header ends
  RtFile* file = nullptr;       // open for writing: receives every body byte; null: none
  char* text = nullptr;         // text target, kept zero-terminated; null: none
  int room = 0;                 // bytes left at text, the terminator's included
  bool text_ended = false;      // a zero byte in the body ended the text
  std::int64_t body_bytes = 0;  // body bytes taken so far
  std::int64_t max_body = 0;    // the most body bytes taken; 0: no bound
};

enum class ChunkOutcome {
  kMore,         // go on receiving
  kTextFull,     // the text target has no room left: the download is complete
  kWriteFailed,  // the file target refused bytes
  kTooLong,      // the body passed max_body: its first max_body bytes were taken
};

// Take one received chunk: header bytes are dropped, body bytes written to
// the file and copied to the text up to its room - 1 bytes and its first zero
// byte, with a zero byte after them. With max_body set, no more than
// max_body body bytes are taken in all, and a byte beyond them gives kTooLong.
ChunkOutcome take_response_chunk(HttpResponse& response, const char* chunk, int length);

// Store why a body past its bound failed as the socket layer's last error:
// 10040 with "the body is longer than the download's limit of <max_body> bytes".
void report_body_too_long(std::int64_t max_body);

}  // namespace zbx
