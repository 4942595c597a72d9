// Any bytes as a program's data list and the reads it does: each item is a
// tag byte, then 8 bytes of a number or a zero-terminated text; a last run of
// bytes picks text, number or integer reads. Reads must stay inside the
// table, give each item's value by its rules, and past the end raise error 20
// and hand back the neutral value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/data_list.h"
#include "runtime/core/error_state.h"
#include "runtime/text/number_text.h"
#include "runtime/text/rt_string.h"

namespace {

int ends = 0;
void count_end() { ++ends; }  // an end already under way: the read goes on

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zbx::set_end_handler(&count_end);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  std::vector<std::string> texts;  // the item texts, kept while the list is read
  std::vector<zbx::DataItem> items;
  texts.reserve(size);
  std::size_t at = 0;
  while (at < size && data[at] != 0xFF && items.size() < 256) {
    const bool is_text = (data[at++] & 1) != 0;
    if (is_text) {
      std::size_t end = at;
      while (end < size && data[end] != 0) ++end;
      texts.emplace_back(reinterpret_cast<const char*>(data) + at, end - at);
      items.push_back({0, texts.back().c_str()});
      at = end < size ? end + 1 : end;
    } else {
      double number = 0;
      if (size - at >= sizeof number) std::memcpy(&number, data + at, sizeof number);
      at += size - at >= sizeof number ? sizeof number : size - at;
      items.push_back({number, nullptr});
    }
  }
  if (at < size) ++at;  // the 0xFF that ends the items
  zbx::DataList list = {items.data(), static_cast<std::int32_t>(items.size()), 0};
  zbx::restore_data(list);
  if (zbx::current_data_list() != &list) std::abort();
  zbx::RtString out;
  for (std::size_t i = 0; at < size && i < 512; ++at, ++i) {
    const std::size_t index = static_cast<std::size_t>(list.read_index);
    const bool past_end = index >= items.size();
    zbx::clear_error();
    ends = 0;
    switch (data[at] % 4) {
      case 0: {
        zbx::data_read_text(out);
        if (past_end) {
          if (!out.empty()) std::abort();
        } else if (items[index].text != nullptr) {
          if (std::strcmp(out.c_str(), items[index].text) != 0) std::abort();
        } else {
          zbx::RtString shown;
          if (std::strcmp(out.c_str(), zbx::real_to_text(shown, items[index].number).c_str()) != 0)
            std::abort();
        }
        break;
      }
      case 1: {
        const double value = zbx::data_read_number();
        const double expected = past_end                       ? 0
                                : items[index].text != nullptr ? zbx::text_to_real(items[index].text)
                                                               : items[index].number;
        if (!same_bits(value, expected)) std::abort();
        break;
      }
      case 2: {
        const int value = zbx::data_read_integer();
        if (past_end && value != 0) std::abort();
        if (!past_end && items[index].text != nullptr && value != zbx::text_to_int(items[index].text))
          std::abort();
        if (!past_end && items[index].text == nullptr) {
          const double n = items[index].number;
          if (n > -2147483649.0 && n < 2147483648.0 && value != static_cast<int>(n)) std::abort();
        }
        break;
      }
      default:
        zbx::restore_data(list);
        if (list.read_index != 0) std::abort();
        continue;
    }
    if (past_end != (zbx::error_code() == 20 && ends == 1)) std::abort();
    if (!past_end && list.read_index != static_cast<std::int32_t>(index) + 1) std::abort();
  }
  zbx::clear_error();
  return 0;
}
