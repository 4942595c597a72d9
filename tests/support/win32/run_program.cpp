// run_program on Windows: CreateProcess with three pipes. Standard input is
// fed by its own thread while this thread takes whatever either output pipe
// holds, so a child that writes a lot to either stream, or reads slowly,
// never blocks against us.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace zbx::test {

namespace {

std::string with_backslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

bool ends_with_exe(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".exe";
}

std::string resolve_program(const std::string& program) {
  if (program.find_first_of("/\\") != std::string::npos) return with_backslashes(program);
  std::string path = bin_dir() + "/" + program;
  if (!ends_with_exe(path)) path += ".exe";
  return with_backslashes(path);
}

// One argument as the C runtime's command-line parser reads it back: quoted
// when empty or holding white space or quotes; inside quotes a quote is
// escaped by a backslash and backslashes before a quote are doubled.
std::string quote_argument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    quoted += c;
    backslashes = 0;
  }
  quoted.append(backslashes * 2, '\\');  // they precede the closing quote
  quoted += '"';
  return quoted;
}

std::string command_line_of(const std::string& path, const std::vector<std::string>& args) {
  // The program name is parsed without backslash escapes: plain quotes suffice.
  std::string line = "\"" + path + "\"";
  for (const std::string& arg : args) line += " " + quote_argument(arg);
  return line;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The parent's environment with the options applied (names compared without
// case, as Windows does), as a sorted block of "NAME=value\0" ending in "\0".
std::string environment_block(const ProgramOptions& options) {
  std::vector<std::pair<std::string, std::string>> vars;  // name, whole entry
  if (char* strings = GetEnvironmentStringsA()) {
    for (const char* entry = strings; *entry != 0; entry += std::strlen(entry) + 1) {
      // Entries like "=C:=C:\dir" start with '='; their name includes it.
      const char* eq = std::strchr(entry + 1, '=');
      std::string name = eq != nullptr ? std::string(entry, eq) : std::string(entry);
      vars.emplace_back(upper(name), entry);
    }
    FreeEnvironmentStringsA(strings);
  }
  for (const auto& [name, value] : options.env) {
    std::string key = upper(name);
    vars.erase(std::remove_if(vars.begin(), vars.end(), [&](const auto& v) { return v.first == key; }),
               vars.end());
    if (!value.empty()) vars.emplace_back(key, name + "=" + value);
  }
  std::stable_sort(vars.begin(), vars.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string block;
  for (const auto& var : vars) {
    block += var.second;
    block += '\0';
  }
  if (vars.empty()) block += '\0';
  block += '\0';
  return block;
}

struct ChildPipes {
  HANDLE in_read = nullptr, in_write = nullptr;
  HANDLE out_read = nullptr, out_write = nullptr;
  HANDLE err_read = nullptr, err_write = nullptr;

  bool open() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&in_read, &in_write, &inherit, 0) || !CreatePipe(&out_read, &out_write, &inherit, 0) ||
        !CreatePipe(&err_read, &err_write, &inherit, 0))
      return false;
    // Only the child's ends are inherited.
    return SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0) &&
           SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0) &&
           SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  }
  static void close(HANDLE& h) {
    if (h != nullptr) CloseHandle(h);
    h = nullptr;
  }
  void close_child_ends() {
    close(in_read);
    close(out_write);
    close(err_write);
  }
  void close_all() {
    close_child_ends();
    close(in_write);
    close(out_read);
    close(err_read);
  }
};

// Read what the pipe holds now; false when it held nothing. A pipe whose
// writers are all gone is closed.
bool read_available(HANDLE& pipe, std::string& sink) {
  if (pipe == nullptr) return false;
  DWORD available = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
    ChildPipes::close(pipe);  // broken: end-of-file
    return false;
  }
  if (available == 0) return false;
  char buffer[65536];
  DWORD n = 0;
  if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &n, nullptr) || n == 0) {
    ChildPipes::close(pipe);
    return false;
  }
  sink.append(buffer, n);
  return true;
}

// Standard input is written by its own thread (a blocking write into a full pipe).
struct InputFeed {
  HANDLE pipe;
  std::string bytes;
};

DWORD WINAPI feed_input(void* arg) {
  auto* feed = static_cast<InputFeed*>(arg);
  std::size_t done = 0;
  while (done < feed->bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(feed->bytes.size() - done, 65536));
    DWORD n = 0;
    if (!WriteFile(feed->pipe, feed->bytes.data() + done, chunk, &n, nullptr) || n == 0)
      break;  // child closed it
    done += n;
  }
  CloseHandle(feed->pipe);  // the child sees end-of-file
  return 0;
}

// Collect both outputs until the child has ended, then what the pipes still
// hold. Waiting for end-of-file instead would hang under Wine: the desktop
// process (explorer.exe) that a child may start inherits its standard error
// and lives as long as this process uses the desktop.
void collect(HANDLE process, ChildPipes& pipes, ProgramResult& result) {
  for (;;) {
    bool got = read_available(pipes.out_read, result.out);
    got = read_available(pipes.err_read, result.err) || got;
    if (got) continue;
    if (pipes.out_read == nullptr && pipes.err_read == nullptr) break;
    if (WaitForSingleObject(process, 1) == WAIT_OBJECT_0) {
      // Everything written before the end is in the pipes by now.
      while (read_available(pipes.out_read, result.out) || read_available(pipes.err_read, result.err)) {
      }
      break;
    }
  }
}

// Handles are inherited by every child created while they are open, so two
// threads starting programs at once would leak pipe ends into each other's
// children (and a pipe would never reach end-of-file). One start at a time.
std::mutex start_lock;

}  // namespace

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const ProgramOptions& options) {
  // Under Wine the first process that touches the desktop starts its owner,
  // explorer.exe, which inherits that process's standard error. Started by a
  // child it would hold the child's pipe open; so this process starts it.
  static const HWND desktop = GetDesktopWindow();
  (void)desktop;
  ProgramResult result;
  std::string path = resolve_program(program);
  std::string line = command_line_of(path, args);
  std::string env = environment_block(options);
  std::string cwd = with_backslashes(options.cwd);

  ChildPipes pipes;
  PROCESS_INFORMATION process{};
  {
    std::lock_guard<std::mutex> guard(start_lock);
    if (!pipes.open()) {
      pipes.close_all();
      return result;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipes.in_read;
    startup.hStdOutput = pipes.out_write;
    startup.hStdError = pipes.err_write;
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, env.data(),
                                  cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
    pipes.close_child_ends();
    if (!started) {
      pipes.close_all();
      return result;
    }
  }
  CloseHandle(process.hThread);

  // The feed owns its copy of the input and the pipe end; should a process
  // left behind by the child keep the pipe full, the thread is abandoned with it.
  auto* feed = new InputFeed{pipes.in_write, options.input};
  pipes.in_write = nullptr;
  HANDLE feeder = CreateThread(nullptr, 0, feed_input, feed, 0, nullptr);
  if (feeder == nullptr) {
    CloseHandle(feed->pipe);
    delete feed;
  }
  collect(process.hProcess, pipes, result);
  WaitForSingleObject(process.hProcess, INFINITE);
  if (feeder != nullptr) {
    if (WaitForSingleObject(feeder, 5000) == WAIT_OBJECT_0) delete feed;  // else: leaked on purpose
    CloseHandle(feeder);
  }
  DWORD code = 0;
  if (GetExitCodeProcess(process.hProcess, &code)) result.exit_code = static_cast<int>(code);
  CloseHandle(process.hProcess);
  pipes.close_all();
  return result;
}

}  // namespace zbx::test
