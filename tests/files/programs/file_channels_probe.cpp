// Drives the file channels, the line files and the data list from a real
// process, for the tests whose outcome is the end of the run.
//   file_channels_probe read-line-past-end <file>  read lines until the end is passed
//   file_channels_probe read-long-past-end <file>  read 4-byte values until the end is passed
//   file_channels_probe write-closed               write to a channel never opened
//   file_channels_probe write-memory               write to a channel reading a memory file
//   file_channels_probe open-8                     open channel 8, then go on
//   file_channels_probe close-8                    close channel 8
//   file_channels_probe at-end-8                   ask channel 8 whether it is at its end
//   file_channels_probe put-line <file> <i> <text> put a line and end, leaving the write-back
//   file_channels_probe release <folder>           open all eight channels, then release the runtime
//   file_channels_probe data-past-end              read one item more than the list holds
//   file_channels_probe read-text <file> <n>       read a text of n bytes, print its length
//   file_channels_probe read-text-memory <n>       the same from a 10-byte memory file
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/core/console_io.h"
#include "runtime/core/data_list.h"
#include "runtime/core/error_state.h"
#include "runtime/files/file_channels.h"
#include "runtime/files/line_file_cache.h"
#include "runtime/files/mem_file.h"
#include "runtime/program/program_entry.h"
#include "runtime/program/runtime_lifecycle.h"

namespace {

int g_argc = 0;
char** g_argv = nullptr;

const char* arg(int i) { return i < g_argc ? g_argv[i] : ""; }

void settings() { zbx::program_name().assign_text("file_channels_probe"); }

void print_line(const zbx::RtString& text) {
  zbx::print_text(text.c_str());
  zbx::print_text("\n");
}

int read_line_past_end() {
  zbx::open_channel(2, arg(2), 1);
  zbx::RtString line;
  for (int i = 0; i < 10; ++i) print_line(zbx::channel_read_line(line, 2));  // never ends by itself
  zbx::print_text("not ended\n");
  return 0;
}

int read_long_past_end() {
  zbx::open_channel(0, arg(2), 1);
  for (int i = 0; i < 10; ++i) std::printf("%d\n", zbx::channel_read_long(0));
  zbx::print_text("not ended\n");
  return 0;
}

int write_closed() {
  zbx::print_text("before\n");
  zbx::channel_write_long(5, 1);
  zbx::print_text("not ended\n");
  return 0;
}

int write_memory() {
  std::shared_ptr<zbx::MemBlock> block = zbx::MemBlock::make({'a', 'b', 'c'});
  char name[zbx::kMemFileNameSize];
  zbx::mem_file_name(*block, name);
  std::printf("opened %d\n", zbx::open_channel(4, name, 1) ? 1 : 0);
  std::fflush(stdout);
  zbx::channel_write_byte(4, 1);
  zbx::print_text("not ended\n");
  return 0;
}

int open_8() {
  bool opened = zbx::open_channel(8, "anything.txt", 0);
  std::printf("opened %d\n", opened ? 1 : 0);
  zbx::print_text("continued\n");
  return 0;
}

int close_8() {
  zbx::print_text("before\n");
  zbx::close_channel(8);
  zbx::print_text("not ended\n");
  return 0;
}

int at_end_8() {
  zbx::print_text("before\n");
  zbx::channel_at_end(8);
  zbx::print_text("not ended\n");
  return 0;
}

int put_line() {
  zbx::put_line_text(arg(2), std::atoi(arg(3)), arg(4));
  zbx::print_text("stored\n");
  return 0;  // the line reaches the disk only at process exit
}

int release() {
  std::string folder = arg(2);
  for (int ch = 0; ch < 8; ++ch) zbx::open_channel(ch, (folder + "/c" + std::to_string(ch)).c_str(), 0);
  std::printf("free %d\n", zbx::free_channel());
  zbx::runtime_release();
  std::printf("free %d\n", zbx::free_channel());
  std::printf("reopened %d\n", zbx::open_channel(5, (folder + "/c5").c_str(), 1) ? 1 : 0);
  std::fflush(stdout);
  return 0;
}

int data_past_end() {
  static const zbx::DataItem items[] = {{7, nullptr}};
  static zbx::DataList list = {items, 1, 0};
  zbx::restore_data(list);
  std::printf("%d\n", zbx::data_read_integer());
  std::fflush(stdout);
  zbx::data_read_integer();
  zbx::print_text("not ended\n");
  return 0;
}

int read_text_from(const char* name) {
  zbx::open_channel(3, name, 1);
  zbx::RtString text;
  zbx::channel_read_text(text, 3, static_cast<std::int32_t>(std::atol(arg(g_argc - 1))));
  std::printf("read %d\n", static_cast<int>(text.length()));
  std::fflush(stdout);
  return 0;
}

int read_text() { return read_text_from(arg(2)); }

int read_text_memory() {
  std::shared_ptr<zbx::MemBlock> block =
      zbx::MemBlock::make({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  char name[zbx::kMemFileNameSize];
  zbx::mem_file_name(*block, name);
  return read_text_from(name);
}

int probe_main() {
  struct Mode {
    const char* name;
    int (*run)();
  };
  static const Mode modes[] = {
      {"read-line-past-end", read_line_past_end},
      {"read-long-past-end", read_long_past_end},
      {"write-closed", write_closed},
      {"write-memory", write_memory},
      {"open-8", open_8},
      {"close-8", close_8},
      {"at-end-8", at_end_8},
      {"put-line", put_line},
      {"release", release},
      {"data-past-end", data_past_end},
      {"read-text", read_text},
      {"read-text-memory", read_text_memory},
  };
  for (const Mode& mode : modes) {
    if (std::strcmp(arg(1), mode.name) == 0) return mode.run();
  }
  zbx::print_text("unknown mode\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  return zbx::program_entry(argc, argv, {settings, probe_main, nullptr});
}
