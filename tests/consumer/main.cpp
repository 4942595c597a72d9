// Prints "consumer: 16 linked" through the runtime: a string value grown
// byte by byte, and the runtime's own output.
#include <string>

#include "runtime/zbx.h"

int main() {
  zbx::RtString text("consumer: ");
  text.append_text(std::to_string(text.capacity()).c_str());
  text.append_char(' ');
  text.append_text("linked\n");
  zbx::print_text(text.c_str());
  return 0;
}
