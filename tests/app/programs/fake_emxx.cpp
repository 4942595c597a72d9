// A stand-in for the Emscripten driver in pyrolan's tests. It appends what it
// saw to the file named by FAKE_EMXX_RECORD (its arguments, the variables the
// compile script hands over, its working folder) and, unless FAKE_EMXX_EXIT
// names a non-zero exit code, writes the page named after "-o" and the
// script and wasm files beside it, as the real driver does, and the data
// package when "--preload-file" was given.
//   FAKE_EMXX_WRITE       "none": nothing is written; "no-wasm": no wasm file
//   FAKE_EMXX_PAGE_BYTES  the page is padded to this many bytes
//   FAKE_EMXX_FORWARD     a folder: instead of writing anything, hand the call
//                         to a real driver outside (tests/kit/emxx_forward.py):
//                         request.txt there gets the arguments and the
//                         working folder, and the exit code comes back in
//                         done.txt (at most 10 minutes)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "(unset)";
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Hand the call over through folder and wait for its exit code.
int forward(const std::string& folder, int argc, char** argv) {
  std::string done = folder + "/done.txt";
  std::filesystem::remove(done);
  {
    std::ofstream request(folder + "/request.tmp", std::ios::binary);
    request << "cwd=" << std::filesystem::current_path().generic_string() << "\n";
    for (int i = 1; i < argc; ++i) request << "arg=" << argv[i] << "\n";
  }
  std::filesystem::rename(folder + "/request.tmp", folder + "/request.txt");
  for (int tick = 0; tick < 6000; ++tick) {
    std::ifstream answer(done, std::ios::binary);
    int code = -1;
    if (answer >> code) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 124;
}

}  // namespace

int main(int argc, char** argv) {
  const char* forward_folder = std::getenv("FAKE_EMXX_FORWARD");
  if (forward_folder != nullptr && *forward_folder != 0) return forward(forward_folder, argc, argv);
  const char* record_path = std::getenv("FAKE_EMXX_RECORD");
  if (record_path != nullptr && *record_path != 0) {
    std::ofstream record(record_path, std::ios::binary | std::ios::app);
    for (int i = 1; i < argc; ++i) record << "arg=" << argv[i] << "\n";
    for (const char* name : {"EMSDK", "EM_CONFIG", "ZBX_JS_ROOT", "FAKE_EMSDK_ENV", "NODE_PATH"}) {
      record << name << "=" << variable(name) << "\n";
    }
    record << "cwd=" << std::filesystem::current_path().generic_string() << "\n";
  }
  const char* exit_text = std::getenv("FAKE_EMXX_EXIT");
  int exit_code = exit_text != nullptr ? std::atoi(exit_text) : 0;
  if (exit_code != 0) return exit_code;

  std::string page;
  bool preload = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "-o" && i + 1 < argc) page = argv[i + 1];
    if (std::string(argv[i]) == "--preload-file") preload = true;
  }
  const char* write = std::getenv("FAKE_EMXX_WRITE");
  std::string what = write != nullptr ? write : "";
  if (page.empty() || what == "none") return 0;
  std::string base = page.size() > 4 ? page.substr(0, page.size() - 4) : page;
  std::string text = "<html>the page</html>";
  const char* bytes = std::getenv("FAKE_EMXX_PAGE_BYTES");
  if (bytes != nullptr && *bytes != 0) text.resize(std::strtoul(bytes, nullptr, 10), ' ');
  write_text(page, text);
  write_text(base + "js", "// the script");
  if (preload) write_text(base + "data", "the data");
  if (what != "no-wasm") write_text(base + "wasm", "the code");
  return 0;
}
