// The program's data list: constant items compiled into the program, read one
// after the other. One list is current (none at start); reading past its end
// is fatal error 20.
//
//   static const DataItem items[] = {{-2.7, nullptr}, {0, "12abc"}};
//   static DataList list = {items, 2, 0};
//   restore_data(list);
//   data_read_integer();   // -2 (a number item truncated toward zero)
//   data_read_integer();   // 12 (a text item read by the text-to-int rules)
#pragma once

#include <cstdint>

#include "runtime/text/rt_string.h"

namespace zbx {

// One item: a number when text is null, otherwise a text.
struct DataItem {
  double number;     // the value of a number item
  const char* text;  // the text of a text item; null for a number item
};

// One list of the program. The item table is constant data of the program.
struct DataList {
  const DataItem* items;    // the program's item table
  std::int32_t item_count;  // items in the table
  std::int32_t read_index;  // the next item to read
};

// Make list the current list and start it over (read_index 0). The list must
// outlive its use: the runtime keeps a pointer to it.
void restore_data(DataList& list);

// The current list; null before the first restore_data.
DataList* current_data_list() noexcept;

// The next item as text: a text item itself, a number by the real-to-text rule.
RtString& data_read_text(RtString& out);
// The next item as a number: a text item by the text-to-real rules.
double data_read_number();
// The next item as an integer: a number truncated toward zero, a text item by
// the text-to-int rules.
int data_read_integer();

}  // namespace zbx
