#include "runtime/platform/console_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/platform/posix/terminal_state.h"

namespace zbx::platform {

namespace {

// Codes already translated but not yet handed out (an escape sequence gives two).
int g_queue[8];
int g_queued = 0;

void queue_code(int code) {
  if (g_queued < static_cast<int>(sizeof g_queue / sizeof g_queue[0])) g_queue[g_queued++] = code;
}

int dequeue_code() {
  int code = g_queue[0];
  std::memmove(g_queue, g_queue + 1, static_cast<std::size_t>(g_queued - 1) * sizeof g_queue[0]);
  --g_queued;
  return code;
}

// Standard input readable within timeout_ms (0: now, -1: whenever).
bool input_ready(int timeout_ms) {
  struct pollfd input = {};
  input.fd = STDIN_FILENO;
  input.events = POLLIN;
  int ready = poll(&input, 1, timeout_ms);
  return ready > 0 && (input.revents & (POLLIN | POLLHUP)) != 0;
}

// One byte of standard input: 0 to 255, -1 at the end of input, -2 when a
// signal broke the wait.
int read_byte() {
  unsigned char byte = 0;
  ssize_t n = ::read(STDIN_FILENO, &byte, 1);
  if (n == 1) return byte;
  if (n < 0 && errno == EINTR) return -2;
  return -1;
}

// A byte of an escape sequence: terminals send them at once, so a short wait is enough.
int sequence_byte() { return input_ready(50) ? read_byte() : -1; }

struct KeySequence {
  const char* tail;  // the bytes after ESC
  int prefix;        // 224 or 0
  int code;
};

const KeySequence kSequences[] = {
    {"[A", 224, 72},    {"[B", 224, 80},  {"[C", 224, 77},  {"[D", 224, 75},  {"[H", 224, 71},
    {"[F", 224, 79},    {"OA", 224, 72},  {"OB", 224, 80},  {"OC", 224, 77},  {"OD", 224, 75},
    {"OH", 224, 71},    {"OF", 224, 79},  {"[1~", 224, 71}, {"[7~", 224, 71}, {"[4~", 224, 79},
    {"[8~", 224, 79},   {"[2~", 224, 82}, {"[3~", 224, 83}, {"[5~", 224, 73}, {"[6~", 224, 81},
    {"OP", 0, 59},      {"OQ", 0, 60},    {"OR", 0, 61},    {"OS", 0, 62},    {"[11~", 0, 59},
    {"[12~", 0, 60},    {"[13~", 0, 61},  {"[14~", 0, 62},  {"[15~", 0, 63},  {"[17~", 0, 64},
    {"[18~", 0, 65},    {"[19~", 0, 66},  {"[20~", 0, 67},  {"[21~", 0, 68},  {"[23~", 224, 133},
    {"[24~", 224, 134},
};

// After ESC: read the rest of a sequence and queue its codes. An ESC alone is
// the Escape key (27); a sequence not in the table is dropped and reads as 27.
int translate_escape() {
  char tail[8];
  std::size_t length = 0;
  int byte = sequence_byte();
  if (byte != '[' && byte != 'O') {
    if (byte >= 0) queue_code(byte);
    return 27;
  }
  tail[length++] = static_cast<char>(byte);
  // Parameters are digits and ';'; any other byte ends the sequence.
  while (length < sizeof tail - 1) {
    byte = sequence_byte();
    if (byte < 0) break;
    tail[length++] = static_cast<char>(byte);
    if (!((byte >= '0' && byte <= '9') || byte == ';')) break;
  }
  tail[length] = '\0';
  for (const KeySequence& key : kSequences) {
    if (std::strcmp(key.tail, tail) == 0) {
      queue_code(key.code);
      return key.prefix;
    }
  }
  return 27;
}

bool waiting() {
  posix::enter_key_mode();
  return posix::interrupt_pending() || g_queued > 0 || input_ready(0);
}

int read_code() {
  posix::enter_key_mode();
  for (;;) {
    if (posix::take_interrupt()) return 3;
    if (g_queued > 0) return dequeue_code();
    int byte = read_byte();
    if (byte == -2) continue;  // a signal: perhaps the Ctrl+C just taken as a key
    if (byte == -1) return -1;
    if (byte == 27) return translate_escape();
    if (byte == 127) return 8;  // the terminal's Backspace
    if (byte == 10) return 13;  // Enter when the input is no terminal
    return byte;
  }
}

constexpr KeyCalls kSystemCalls = {waiting, read_code};
KeyCalls calls = kSystemCalls;

}  // namespace

KeyCalls& key_calls() noexcept { return calls; }

const KeyCalls& system_key_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
