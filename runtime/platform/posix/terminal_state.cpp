#include "runtime/platform/posix/terminal_state.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zbx::platform::posix {

namespace {

// Plain flags: the signal handlers read them.
struct termios g_saved_mode;
volatile sig_atomic_t g_mode_changed = 0;     // g_saved_mode holds the settings to restore
volatile sig_atomic_t g_colours_changed = 0;  // reset the colours at the end
volatile sig_atomic_t g_interrupt = 0;        // a Ctrl+C not yet read as a key
bool g_handlers_installed = false;

const char kColourReset[] = "\x1b[0m";

// Async-signal-safe: only tcsetattr and write.
void restore_terminal() {
  if (g_mode_changed) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
    g_mode_changed = 0;
  }
  if (g_colours_changed) {
    ssize_t ignored = write(STDOUT_FILENO, kColourReset, sizeof kColourReset - 1);
    (void)ignored;
    g_colours_changed = 0;
  }
}

void restore_at_exit() {
  std::fflush(stdout);  // text written in the program's colours goes out first
  restore_terminal();
}

void on_ending_signal(int signal_number) {
  if (signal_number == SIGINT && g_mode_changed && !g_interrupt) {
    g_interrupt = 1;  // the next key read answers 3 and ends the program
    return;
  }
  restore_terminal();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  raise(signal_number);
}

void install_handlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  std::atexit(restore_at_exit);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  for (int signal_number : signals) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // whoever started us wants it ignored
    struct sigaction handler {};
    handler.sa_handler = on_ending_signal;  // no SA_RESTART: a waiting read returns
    sigemptyset(&handler.sa_mask);
    sigaction(signal_number, &handler, nullptr);
  }
}

}  // namespace

void enter_key_mode() {
  if (g_mode_changed || !isatty(STDIN_FILENO)) return;
  struct termios mode;
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
  g_saved_mode = mode;
  install_handlers();
  mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  mode.c_iflag &= static_cast<tcflag_t>(~ICRNL);  // Enter reads as 13, as on the Windows console
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  g_mode_changed = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) g_mode_changed = 0;
}

void note_colours_changed() {
  install_handlers();
  g_colours_changed = 1;
}

bool take_interrupt() {
  if (!g_interrupt) return false;
  g_interrupt = 0;
  return true;
}

bool interrupt_pending() { return g_interrupt != 0; }

}  // namespace zbx::platform::posix
