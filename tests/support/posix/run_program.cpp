// run_program on POSIX: fork and execve with three pipes; the parent feeds
// standard input and drains both output pipes with poll, so a child that
// writes a lot to either stream never blocks against a parent that waits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

extern char** environ;

namespace zbx::test {

namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  bool open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end = fds[0];
    write_end = fds[1];
    return true;
  }
  void close_read() { close_fd(read_end); }
  void close_write() { close_fd(write_end); }
  void close_both() {
    close_read();
    close_write();
  }
  static void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

std::string resolve_program(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  return bin_dir() + "/" + program;
}

// The parent's environment with the options applied, as "NAME=value" texts.
std::vector<std::string> child_environment(const ProgramOptions& options) {
  std::map<std::string, std::string> vars;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* eq = std::strchr(*entry, '=');
    if (eq == nullptr) continue;
    vars[std::string(*entry, static_cast<std::size_t>(eq - *entry))] = eq + 1;
  }
  for (const auto& [name, value] : options.env) {
    if (value.empty()) {
      vars.erase(name);
    } else {
      vars[name] = value;
    }
  }
  std::vector<std::string> texts;
  texts.reserve(vars.size());
  for (const auto& [name, value] : vars) texts.push_back(name + "=" + value);
  return texts;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  result.reserve(texts.size() + 1);
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// dup2 onto the standard descriptor; a pipe end that already is it keeps
// close-on-exec through dup2, so that case clears the flag instead.
bool move_to(int fd, int target) {
  if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;
  return dup2(fd, target) == target;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(Pipe& in, Pipe& out, Pipe& err, Pipe& status, const char* path,
                             char* const* argv, char* const* envp, const char* cwd) {
  if (!move_to(in.read_end, 0) || !move_to(out.write_end, 1) || !move_to(err.write_end, 2)) {
    int code = errno;
    ssize_t ignored = write(status.write_end, &code, sizeof code);
    (void)ignored;
    _exit(127);
  }
  signal(SIGPIPE, SIG_DFL);  // the parent ignores it; the child must not inherit that
  if (cwd != nullptr && chdir(cwd) != 0) {
    int code = errno;
    ssize_t ignored = write(status.write_end, &code, sizeof code);
    (void)ignored;
    _exit(127);
  }
  execve(path, argv, envp);
  int code = errno;
  ssize_t ignored = write(status.write_end, &code, sizeof code);
  (void)ignored;
  _exit(127);
}

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);  // as a shell reports it
  return -1;
}

// Read what the (non-blocking) pipe holds now; at end-of-file or on an error
// the pipe is closed.
void read_available(Pipe& pipe, std::string& sink) {
  char buffer[65536];
  while (pipe.read_end >= 0) {
    ssize_t n = read(pipe.read_end, buffer, sizeof buffer);
    if (n > 0) {
      sink.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) pipe.close_read();
    return;  // empty for now
  }
}

// Feed input and collect both outputs until the child has ended; returns its
// exit code. Once it has ended, what its pipes still hold is read and the
// exchange stops: a process it left behind may keep a pipe open for good.
int exchange(pid_t pid, Pipe& in, Pipe& out, Pipe& err, const std::string& input, ProgramResult& result) {
  std::size_t written = 0;
  if (input.empty()) in.close_write();
  for (int fd : {in.write_end, out.read_end, err.read_end}) {
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  for (;;) {
    pollfd fds[3];
    int count = 0;
    int in_at = -1;
    if (out.read_end >= 0) fds[count++] = {out.read_end, POLLIN, 0};
    if (err.read_end >= 0) fds[count++] = {err.read_end, POLLIN, 0};
    if (in.write_end >= 0) fds[in_at = count++] = {in.write_end, POLLOUT, 0};
    if (count > 0 && poll(fds, static_cast<nfds_t>(count), 10) < 0 && errno != EINTR) return -1;
    read_available(out, result.out);
    read_available(err, result.err);
    if (in_at >= 0 && fds[in_at].revents != 0) {
      ssize_t n = write(in.write_end, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // Everything sent, or the child closed its end: it gets end-of-file / we stop.
      if (written == input.size() || (n < 0 && errno != EINTR && errno != EAGAIN)) in.close_write();
    }
    int status = 0;
    pid_t done = waitpid(pid, &status, count == 0 ? 0 : WNOHANG);  // nothing left to serve: just wait
    if (done == pid) {
      read_available(out, result.out);  // written before the end, so already in the pipe
      read_available(err, result.err);
      return exit_code_of(status);
    }
    if (done < 0 && errno != EINTR) return -1;
  }
}

int wait_exit_code(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exit_code_of(status);
}

}  // namespace

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const ProgramOptions& options) {
  ProgramResult result;
  // A child that stops reading its input must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);

  std::string path = resolve_program(program);
  std::vector<std::string> arg_texts;
  arg_texts.push_back(path);
  arg_texts.insert(arg_texts.end(), args.begin(), args.end());
  std::vector<char*> argv = pointers(arg_texts);
  std::vector<std::string> env_texts = child_environment(options);
  std::vector<char*> envp = pointers(env_texts);
  const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();

  Pipe in, out, err, status;
  if (!in.open() || !out.open() || !err.open() || !status.open()) {
    in.close_both();
    out.close_both();
    err.close_both();
    status.close_both();
    return result;
  }
  pid_t pid = fork();
  if (pid == 0) exec_child(in, out, err, status, path.c_str(), argv.data(), envp.data(), cwd);
  in.close_read();
  out.close_write();
  err.close_write();
  status.close_write();
  if (pid < 0) {
    in.close_write();
    out.close_read();
    err.close_read();
    status.close_read();
    return result;
  }

  // The status pipe closes on a successful exec; a number on it means exec failed.
  int exec_error = 0;
  ssize_t n;
  do {
    n = read(status.read_end, &exec_error, sizeof exec_error);
  } while (n < 0 && errno == EINTR);
  status.close_read();
  bool started = n == 0;

  int code = started ? exchange(pid, in, out, err, options.input, result) : wait_exit_code(pid);
  in.close_write();
  out.close_read();
  err.close_read();
  result.exit_code = started ? code : -1;
  return result;
}

}  // namespace zbx::test
