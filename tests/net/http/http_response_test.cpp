/*
 * Exercises the scanning of an HTTP header that arrives in arbitrary chunks and the storing of the
 * body that follows it. scan_header keeps its progress in an HttpHeaderScan and returns the offset
 * in the chunk where the body starts. take_response_chunk does the same for a whole HttpResponse,
 * whose target is either a text buffer with a fixed room or an RtFile. Chunks must go to the same
 * object in stream order, since a blank line may be split between two of them.
 */
#include "runtime/net/http/http_response.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/files/rt_file.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

// The body bytes of stream cut into chunks at the given offsets.
std::string body_of(const std::string& stream, const std::vector<std::size_t>& cuts) {
  // One scan serves all the chunks, so a line feed seen at the end of one still counts at the
  // start of the next.
  HttpHeaderScan scan;
  std::string body;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(stream.size());
  for (std::size_t end : ends) {
    const char* chunk = stream.data() + from;
    const int length = static_cast<int>(end - from);
    const int start = scan_header(scan, chunk, length);
    // For a chunk that is all header, start equals length and nothing is appended.
    body.append(chunk + start, static_cast<std::size_t>(length - start));
    from = end;
  }
  return body;
}

struct ScanCase {
  std::string stream;
  std::string body;
};

const ScanCase kScanCases[] = {
    {"HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody", "body"},
    {"HTTP/1.1 200 OK\nA: b\n\nbody\n\nmore", "body\n\nmore"},  // bare line feeds
    {"HTTP/1.1 200 OK\r\nA: b\n\r\nbody", "body"},              // a CR between the feeds is ignored
    {"HTTP/1.1 200 OK\r\nA: b\r\r\r\n\r\r\nbody", "body"},      // however many
    {"\n\nbody", "body"},
    {"HTTP/1.1 200 OK\r\nA: b\r\n", ""},     // never ends: all header
    {"HTTP/1.1 200 OK\r\nA\r\nB\r\nC", ""},  // single feeds reset by the next byte
    {"\r\n\r\n", ""},
    {"", ""},
};

TEST(HttpHeaderScan, FindsTheBodyWhereverTheChunksAreCut) {
  for (const ScanCase& c : kScanCases) {
    EXPECT_EQ(body_of(c.stream, {}), c.body) << c.stream;
    // Cuts at 0 and at the stream's size are included, and b starts at a, so empty chunks are
    // scanned too and must not disturb the scan's state.
    for (std::size_t a = 0; a <= c.stream.size(); ++a) {
      EXPECT_EQ(body_of(c.stream, {a}), c.body) << c.stream << " cut at " << a;
      for (std::size_t b = a; b <= c.stream.size(); b += 3) {
        EXPECT_EQ(body_of(c.stream, {a, b}), c.body) << c.stream << " cut at " << a << "," << b;
      }
    }
  }
}

TEST(HttpHeaderScan, AHeaderEndingWithTheChunkLeavesNoBodyInIt) {
  HttpHeaderScan scan;
  const std::string header = "HTTP/1.1 200 OK\r\n\r\n";
  EXPECT_EQ(scan_header(scan, header.data(), static_cast<int>(header.size())),
            static_cast<int>(header.size()));
  EXPECT_TRUE(scan.ended);
  EXPECT_EQ(scan_header(scan, "\n\nxy", 4), 0);  // every later byte is body, feeds too
}

// A text target of size bytes fed the chunks in order.
struct TextTarget {
  // The response points into this object's own buffer, so bytes must not be resized while it is in
  // use. The size must be at least 1 for the first terminator. The '#' fill differs from a zero
  // byte, so a terminator found later was really written.
  explicit TextTarget(int size) : bytes(static_cast<std::size_t>(size), '#') {
    bytes[0] = '\0';
    response.text = bytes.data();
    response.room = size;
  }
  ChunkOutcome take(const std::string& chunk) {
    return take_response_chunk(response, chunk.data(), static_cast<int>(chunk.size()));
  }
  std::string text() const { return std::string(bytes.data()); }
  std::vector<char> bytes;
  HttpResponse response;
};

TEST(HttpResponseText, StopsWhenFullAndSaysSo) {
  TextTarget target(11);  // ten bytes and the terminator
  EXPECT_EQ(target.take("HTTP/1.1 200 OK\r\n\r\n0123"), ChunkOutcome::kMore);
  EXPECT_EQ(target.text(), "0123");
  // Four of the ten usable bytes are taken, so only six of these 96 fit.
  EXPECT_EQ(target.take(std::string(96, 'x')), ChunkOutcome::kTextFull);
  EXPECT_EQ(target.text(), "0123xxxxxx");
  EXPECT_EQ(target.bytes[10], '\0');
}

TEST(HttpResponseText, EndsAtTheFirstZeroByteAlsoAcrossChunks) {
  TextTarget target(64);
  // The explicit length keeps the embedded zero: 17 header bytes and 8 body bytes make 25.
  EXPECT_EQ(target.take(std::string("HTTP/1.1 200 OK\n\nabcd\0efg", 25)), ChunkOutcome::kMore);
  EXPECT_EQ(target.take("hij"), ChunkOutcome::kMore);  // after the zero byte: not part of the text
  EXPECT_EQ(target.text(), "abcd");
  // body_bytes counts what arrived, not what was stored: 8 from the first chunk and 3 from the
  // second, though the text stopped at 4.
  EXPECT_EQ(target.response.body_bytes, 11);
}

TEST(HttpResponseText, HeaderOnlyChunksLeaveTheTextEmpty) {
  TextTarget target(8);
  EXPECT_EQ(target.take("HTTP/1.1 404 Not Found\r\n"), ChunkOutcome::kMore);
  EXPECT_EQ(target.take("\r\n"), ChunkOutcome::kMore);
  EXPECT_EQ(target.text(), "");
  EXPECT_EQ(target.response.body_bytes, 0);
  EXPECT_EQ(target.take("gone"), ChunkOutcome::kMore);
  EXPECT_EQ(target.text(), "gone");
}

TEST(HttpResponseText, ARoomOfOneTakesNothing) {
  TextTarget target(1);
  EXPECT_EQ(target.take("\n\nbody"), ChunkOutcome::kTextFull);
  EXPECT_EQ(target.text(), "");
}

TEST(HttpResponseFile, GetsEveryBodyByteZeroBytesIncluded) {
  const std::string dir = test::make_temp_dir("http_response");
  const std::string path = dir + "/body.bin";
  {
    // The inner scope destroys the RtFile before the file is read back.
    RtFile file;
    ASSERT_TRUE(file.open_write(path.c_str()));
    HttpResponse response;
    response.file = &file;
    const std::string first("HTTP/1.1 200 OK\r\n\r\nab\0c", 23);
    EXPECT_EQ(take_response_chunk(response, first.data(), static_cast<int>(first.size())),
              ChunkOutcome::kMore);
    EXPECT_EQ(take_response_chunk(response, "\n\ndef", 5), ChunkOutcome::kMore);
  }
  EXPECT_EQ(test::read_file(path), std::string("ab\0c\n\ndef", 9));
  test::remove_tree(dir);
}

TEST(HttpResponseFile, AFileThatRefusesBytesIsAFailedWrite) {
  RtFile closed;  // never opened: every write fails
  HttpResponse header_only;
  header_only.file = &closed;
  EXPECT_EQ(take_response_chunk(header_only, "HTTP/1.1 200 OK\r\n", 17),
            ChunkOutcome::kMore);  // nothing to write
  // A fresh response is needed, because the first one is still in the middle of its header.
  HttpResponse response;
  response.file = &closed;
  EXPECT_EQ(take_response_chunk(response, "\n\nbody", 6), ChunkOutcome::kWriteFailed);
}

}  // namespace
}  // namespace zbx
