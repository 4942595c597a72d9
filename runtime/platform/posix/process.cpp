#include "runtime/platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace zbx::platform {

namespace {

// --- finding the program ----------------------------------------------------
//
// CreateProcess fails when the command's program cannot be found, while
// "/bin/sh -c" would start and end with 127. So the first word is looked up
// first: a builtin or reserved word of the shell, a path to an executable
// file, or an executable file on PATH. A word the shell itself must expand
// (variables, patterns, assignments) is left to the shell.

enum class FirstWord { none, literal, expanded };

bool is_name_char(char c, bool first) {
  bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  return alpha || (!first && c >= '0' && c <= '9');
}

// The first word of command as the shell reads it, quotes removed.
FirstWord first_word(const char* p, std::string& word) {
  while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
  if (*p == 0) return FirstWord::none;
  bool expanded = false;
  for (; *p != 0; ++p) {
    char c = *p;
    if (c == ' ' || c == '\t' || c == '\n' || std::strchr(";&|<>()", c) != nullptr) break;
    if (c == '\\') {
      if (p[1] != 0) word += *++p;
    } else if (c == '\'') {
      while (p[1] != 0 && p[1] != '\'') word += *++p;
      if (p[1] != 0) ++p;
    } else if (c == '"') {
      for (++p; *p != 0 && *p != '"'; ++p) {
        if (*p == '$' || *p == '`') expanded = true;
        if (*p == '\\' && p[1] != 0 && std::strchr("$`\"\\\n", p[1]) != nullptr) ++p;
        word += *p;
      }
      if (*p == 0) break;
    } else {
      if (std::strchr("$`*?[~{", c) != nullptr) expanded = true;
      if (c == '=' && !word.empty() && is_name_char(word[0], true) &&
          std::all_of(word.begin(), word.end(), [](char w) { return is_name_char(w, false); }))
        expanded = true;  // an assignment before the command
      word += c;
    }
  }
  if (word.empty()) return FirstWord::expanded;  // begins with an operator such as "(": the shell decides
  return expanded ? FirstWord::expanded : FirstWord::literal;
}

bool is_shell_word(const std::string& word) {
  static const char* const words[] = {
      ".",       ":",       "[",        "!",     "{",     "}",      "alias", "bg",   "break",    "case",
      "cd",      "command", "continue", "do",    "done",  "echo",   "elif",  "else", "esac",     "eval",
      "exec",    "exit",    "export",   "false", "fc",    "fg",     "fi",    "for",  "getopts",  "hash",
      "if",      "in",      "jobs",     "kill",  "local", "printf", "pwd",   "read", "readonly", "return",
      "set",     "shift",   "test",     "then",  "times", "trap",   "true",  "type", "ulimit",   "umask",
      "unalias", "unset",   "until",    "wait",  "while"};
  for (const char* w : words)
    if (word == w) return true;
  return false;
}

bool is_executable_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool on_path(const std::string& word) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";  // an empty entry means the current directory
    if (is_executable_file(dir + "/" + word)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

bool program_exists(const char* command) {
  std::string word;
  switch (first_word(command, word)) {
    case FirstWord::none: return false;  // an empty command starts nothing
    case FirstWord::expanded: return true;
    case FirstWord::literal: break;
  }
  if (is_shell_word(word)) return true;
  if (word.find('/') != std::string::npos) return is_executable_file(word);
  return on_path(word);
}

// --- children ---------------------------------------------------------------

std::vector<pid_t> g_unreaped;  // started, neither waited for nor collected yet

void collect_ended() {
  g_unreaped.erase(std::remove_if(g_unreaped.begin(), g_unreaped.end(),
                                  [](pid_t pid) {
                                    pid_t r = waitpid(pid, nullptr, WNOHANG);
                                    return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   g_unreaped.end());
}

// A parent that ignored SIGCHLD passes that on through exec, and then the
// system discards every child's exit status: a failed child would look like
// one that succeeded. The runtime waits for its children, so it wants them.
void keep_child_statuses() {
  struct sigaction current;
  if (sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
    signal(SIGCHLD, SIG_DFL);
  }
}

pid_t pid_of(ProcessHandle process) {
  return static_cast<pid_t>(reinterpret_cast<std::intptr_t>(process) - 1);
}

// Spawn argv[0] (searched on PATH when search is set) with no descriptor
// above 2 and the default signal state; 0 on failure.
pid_t spawn(const char* const* argv, bool search) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // inherit no handles
#endif
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);  // the socket layer may ignore it; the child must not
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  char* const* args = const_cast<char* const*>(argv);
  int rc = search ? posix_spawnp(&pid, argv[0], &actions, &attributes, args, environ)
                  : posix_spawn(&pid, argv[0], &actions, &attributes, args, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// Wait for pid; its exit code, 128 + N after signal N; false when it cannot be waited for.
bool wait_for(pid_t pid, std::uint32_t& code) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return false;
  if (WIFEXITED(status))
    code = static_cast<std::uint32_t>(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    code = 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  else
    code = 0;
  return true;
}

}  // namespace

ProcessHandle start_process(char* command_line, WindowShow /*show: no windows here*/) {
  keep_child_statuses();
  collect_ended();
  if (!program_exists(command_line)) return nullptr;
  const char* argv[] = {"/bin/sh", "-c", command_line, nullptr};
  pid_t pid = spawn(argv, false);
  if (pid <= 0) return nullptr;
  g_unreaped.push_back(pid);
  return reinterpret_cast<ProcessHandle>(static_cast<std::intptr_t>(pid) + 1);
}

bool wait_process(ProcessHandle process, std::uint32_t& code) {
  pid_t pid = pid_of(process);
  code = 0;
  bool known = wait_for(pid, code);
  g_unreaped.erase(std::remove(g_unreaped.begin(), g_unreaped.end(), pid), g_unreaped.end());
  if (!known) code = 0;
  return known;
}

void close_process(ProcessHandle /*process*/) { collect_ended(); }

void activate_window(WindowHandle /*window: never one here*/) {}

bool shell_open(const char* path) {
  const char* argv[] = {"xdg-open", path, nullptr};
  pid_t pid = spawn(argv, true);
  if (pid <= 0) return false;
  std::uint32_t code = 1;
  return wait_for(pid, code) && code == 0;
}

}  // namespace zbx::platform
