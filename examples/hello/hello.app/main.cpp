// hello: a Zembrix program that reads its greeting from the Media folder.
// pyrolan builds it for the browser; the same source builds natively.
#include "runtime/zbx.h"

namespace {

// Swapping hands the new name over and leaves the previous one in the local, which is destroyed on
// return.
void init_settings() {
  zbx::RtString name("hello");
  zbx::program_name().swap(name);
}

// The line feed goes onto a copy, so the caller's string stays as it was and can be used again.
void print_line(const zbx::RtString& text) {
  zbx::RtString line(text);
  line.append_char('\n');
  zbx::print_text(line.c_str());
}

void print_pair(const char* label, const zbx::RtString& value) {
  zbx::RtString line(label);
  line.append(value);
  print_line(line);
}

int hello_main() {
  const int channel = 1;
  // Mode 1 opens the channel for reading; a failed open ends the program before any read is tried.
  if (!zbx::open_channel(channel, "Media/greeting.txt", 1)) {
    zbx::print_text("The greeting is missing.\n");
    return 1;
  }
  zbx::RtString greeting;
  zbx::channel_read_line(greeting, channel);
  zbx::RtString more;
  // With a one-line file the channel is already at its end here, so more stays empty and no second
  // line is printed. An empty second line is skipped the same way.
  if (!zbx::channel_at_end(channel)) zbx::channel_read_line(more, channel);
  zbx::close_channel(channel);

  print_line(greeting);
  if (!more.empty()) print_line(more);

  zbx::RtString shout;
  zbx::upper_copy(shout, greeting);
  print_pair("Loud: ", shout);
  zbx::RtString changed;
  zbx::replace_all(changed, greeting, zbx::RtString("Hello"), zbx::RtString("Goodbye"));
  print_pair("Later: ", changed);
  zbx::RtString word;
  std::int32_t at = zbx::find(greeting, "Zembrix", 0);
  // 7 is the length of "Zembrix"; change it together with the text searched for above.
  zbx::mid(word, greeting, at, 7);
  print_pair("Found: ", word);

  zbx::RtString key("");
  zbx::RtString answer;
  print_pair("Platform: ", zbx::platform_info(answer, key));
  key.assign_text("device");
  print_pair("Device: ", zbx::platform_info(answer, key));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return zbx::program_entry(argc, argv, {init_settings, hello_main, nullptr});
}
