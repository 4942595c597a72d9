// A child for the run_program tests. Runs its commands in order:
//   args            print each later argument as "[argument]" on its own line (and stop)
//   env NAME        print the variable's value, or "<unset>"
//   cwd             print the current directory ('/' separators)
//   cat             copy standard input to standard output
//   flood N         write N bytes 'o' to standard output and N bytes 'e' to
//                   standard error, in alternating pieces
//   sleep MS        wait MS milliseconds
//   exit N          end with exit code N
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

void flood(long total) {
  std::string out_piece(4096, 'o');
  std::string err_piece(4096, 'e');
  for (long done = 0; done < total;) {
    std::size_t n = static_cast<std::size_t>(std::min<long>(4096, total - done));
    std::fwrite(out_piece.data(), 1, n, stdout);
    std::fwrite(err_piece.data(), 1, n, stderr);
    done += static_cast<long>(n);
  }
}

void cat() {
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) std::fwrite(buffer, 1, n, stdout);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string command = argv[i];
    if (command == "args") {
      for (++i; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    } else if (command == "env" && i + 1 < argc) {
      const char* value = std::getenv(argv[++i]);
      std::printf("%s\n", value != nullptr ? value : "<unset>");
    } else if (command == "cwd") {
      std::printf("%s\n", std::filesystem::current_path().generic_string().c_str());
    } else if (command == "cat") {
      cat();
    } else if (command == "flood" && i + 1 < argc) {
      flood(std::atol(argv[++i]));
    } else if (command == "sleep" && i + 1 < argc) {
      std::fflush(nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[++i])));
    } else if (command == "exit" && i + 1 < argc) {
      std::fflush(nullptr);
      return std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "support_child: unknown command %s\n", command.c_str());
      return 100;
    }
  }
  return 0;
}
