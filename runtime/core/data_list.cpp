#include "runtime/core/data_list.h"

#include <limits>

#include "runtime/core/error_state.h"
#include "runtime/text/number_text.h"

namespace zbx {

namespace {

DataList* current_list = nullptr;  // none until restore_data

// The next item, or null after the fatal error 20 (no list, or the list used up).
const DataItem* next_item() {
  DataList* list = current_list;
  if (list == nullptr || list->items == nullptr || list->read_index < 0 ||
      list->read_index >= list->item_count) {
    raise_fatal(kErrorOutOfData);  // returns only when an end is already under way
    return nullptr;
  }
  return &list->items[list->read_index++];
}

// Truncation toward zero; a value no integer holds (NaN, out of range) gives
// the x86 "integer indefinite" value, as the compiled program does.
int truncate_to_int(double value) noexcept {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

void restore_data(DataList& list) {
  list.read_index = 0;
  current_list = &list;
}

DataList* current_data_list() noexcept { return current_list; }

RtString& data_read_text(RtString& out) {
  const DataItem* item = next_item();
  if (item == nullptr) {
    out.assign_text("");
  } else if (item->text != nullptr) {
    out.assign_text(item->text);
  } else {
    real_to_text(out, item->number);
  }
  return out;
}

double data_read_number() {
  const DataItem* item = next_item();
  if (item == nullptr) return 0;
  return item->text != nullptr ? text_to_real(item->text) : item->number;
}

int data_read_integer() {
  const DataItem* item = next_item();
  if (item == nullptr) return 0;
  return item->text != nullptr ? text_to_int(item->text) : truncate_to_int(item->number);
}

}  // namespace zbx
