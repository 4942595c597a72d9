// pyrolan on a disk that fills up while its compile script is written: the
// file calls take the script's first ZBX_TEST_SCRIPT_BYTES bytes (default 0)
// and refuse every write after that, as a full disk does. Everything else
// is pyrolan's own entry.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/app_settings.h"
#include "runtime/platform/file_calls.h"
#include "runtime/zbx.h"

namespace {

using zbx::platform::FileCalls;
using zbx::platform::NativeHandle;

NativeHandle script = nullptr;
std::uint64_t room = 0;  // bytes the disk still takes for the script

bool ends_with(const char* text, const char* tail) {
  const std::size_t n = std::strlen(text);
  const std::size_t m = std::strlen(tail);
  return n >= m && std::strcmp(text + n - m, tail) == 0;
}

NativeHandle create_own(const char* path) {
  const NativeHandle handle = zbx::platform::system_file_calls().create_always_own(path);
  if (ends_with(path, "compile_html5.sh") || ends_with(path, "compile_html5.bat")) script = handle;
  return handle;
}

bool write_bytes(NativeHandle handle, const void* src, std::uint32_t n) {
  if (handle == nullptr || handle != script)
    return zbx::platform::system_file_calls().write_bytes(handle, src, n);
  const std::uint32_t taken = n <= room ? n : static_cast<std::uint32_t>(room);
  if (taken > 0 && !zbx::platform::system_file_calls().write_bytes(handle, src, taken)) return false;
  room -= taken;
  return taken == n;
}

void close_handle(NativeHandle handle) {
  if (handle == script) script = nullptr;
  zbx::platform::system_file_calls().close_handle(handle);
}

constexpr zbx::RoutineEntry kRoutines[] = {{nullptr, nullptr}};

}  // namespace

int main(int argc, char** argv) {
  const char* bytes = std::getenv("ZBX_TEST_SCRIPT_BYTES");
  room = bytes != nullptr ? std::strtoull(bytes, nullptr, 10) : 0;
  FileCalls& calls = zbx::platform::file_calls();
  calls.create_always_own = &create_own;
  calls.write_bytes = &write_bytes;
  calls.close_handle = &close_handle;
  return zbx::program_entry(argc, argv, {zbx::app::init_app_settings, zbx::app::app_main, kRoutines});
}
