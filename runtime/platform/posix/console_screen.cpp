/*
 * Drives the terminal through a replaceable call table that starts as a copy of the constant
 * system one. Clearing runs a shell command, the size comes from the terminal driver, and colours
 * go out as escape sequences.
 */
#include "runtime/platform/console_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "runtime/platform/posix/terminal_state.h"

namespace zbx::platform {

namespace {

int clear() { return std::system("clear"); }

bool size(int* columns, int* rows) {
  struct winsize window {};
  // Some terminals report 0 by 0; that counts as failure, and the outputs stay untouched.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0)
    return false;
  *columns = window.ws_col;
  *rows = window.ws_row;
  return true;
}

// Console colour bits (1 blue, 2 green, 4 red) in ANSI order (1 red, 2 green, 4 blue).
int ansi_colour(unsigned colour) { return ((colour & 4) ? 1 : 0) | (colour & 2) | ((colour & 1) ? 4 : 0); }

int set_attribute(unsigned attribute) {
  if (!isatty(STDOUT_FILENO)) return 0;  // escape bytes must not land in a file or pipe
  unsigned foreground = attribute & 15;
  unsigned background = (attribute >> 4) & 15;
  // Bit 8 picks the bright range. Attribute 0x1E: foreground 14 gives 90 + 3 = 93, background 1
  // gives 40 + 4 = 44.
  int fg = ((foreground & 8) ? 90 : 30) + ansi_colour(foreground);
  int bg = ((background & 8) ? 100 : 40) + ansi_colour(background);
  posix::note_colours_changed();
  std::printf("\x1b[%d;%dm", fg, bg);
  std::fflush(stdout);
  return 1;
}

constexpr ScreenCalls kSystemCalls = {clear, size, set_attribute};
ScreenCalls calls = kSystemCalls;

}  // namespace

ScreenCalls& screen_calls() noexcept { return calls; }

const ScreenCalls& system_screen_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
