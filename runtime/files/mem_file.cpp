#include "runtime/files/mem_file.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "runtime/text/digit_fields.h"

namespace zbx {

namespace {

// Living blocks by address. Only the main thread touches files, so no lock.
// A program holds a few at a time (the archive's last unpacked entry per
// slot), so a list searched in turn does, and links far less than a hash map.
struct LivingBlock {
  std::uintptr_t address;
  std::weak_ptr<MemBlock> block;
};

std::vector<LivingBlock>& registry() {
  static auto* blocks = new std::vector<LivingBlock>();
  return *blocks;  // never destroyed: blocks may outlive static destruction
}

LivingBlock* find_living(std::uintptr_t address) {
  for (LivingBlock& living : registry()) {
    if (living.address == address) return &living;
  }
  return nullptr;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Base-16 reading as the C library's does it: leading spaces skipped, stops at
// the first non-digit. Saturates instead of wrapping.
std::uint64_t parse_hex(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hex_digit(text[2]) >= 0) text += 2;
  std::uint64_t value = 0;
  for (int d; (d = hex_digit(*text)) >= 0; ++text) {
    if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
      return std::numeric_limits<std::uint64_t>::max();
    value = (value << 4) | static_cast<unsigned>(d);
  }
  return value;
}

}  // namespace

MemBlock::MemBlock(Key, std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {
  bytes_.reserve(1);  // an empty block still needs an address of its own
}

MemBlock::~MemBlock() {
  LivingBlock* living = find_living(reinterpret_cast<std::uintptr_t>(bytes_.data()));
  if (living == nullptr) return;
  if (living != &registry().back()) *living = std::move(registry().back());
  registry().pop_back();
}

std::shared_ptr<MemBlock> MemBlock::make(std::vector<unsigned char> bytes) {
  if (bytes.size() > 0xFFFFFFFFu) return nullptr;  // the name has 8 hex digits for the size
  std::shared_ptr<MemBlock> block = std::make_shared<MemBlock>(Key(), std::move(bytes));
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block->data());
  if (LivingBlock* living = find_living(address)) {
    living->block = block;
  } else {
    registry().push_back(LivingBlock{address, block});
  }
  return block;
}

char* mem_file_name(const MemBlock& block, char (&out)[kMemFileNameSize]) {
  // %p differs between C libraries; the address is always printed the same way.
  // As "mem://%8x.%0*llX" with the width of a pointer's hex digits.
  std::memcpy(out, "mem://", 6);
  char* p = write_hex(out + 6, static_cast<unsigned>(block.size()), 8, ' ', false);
  *p++ = '.';
  p = write_hex(p, reinterpret_cast<std::uintptr_t>(block.data()), static_cast<int>(sizeof(void*) * 2), '0',
                true);
  *p = 0;
  return out;
}

std::shared_ptr<const MemBlock> find_mem_block(const char* path, std::int64_t* size) {
  *size = 0;
  if (path == nullptr || std::strncmp(path, "mem://", 6) != 0) return nullptr;
  if (std::memchr(path, 0, 15) != nullptr) return nullptr;  // too short to hold an address
  std::uint64_t named_size = parse_hex(path + 6);
  std::uint64_t address = parse_hex(path + 15);
  LivingBlock* found = find_living(static_cast<std::uintptr_t>(address));
  if (found == nullptr) return nullptr;
  std::shared_ptr<MemBlock> block = found->block.lock();
  if (block == nullptr || named_size > static_cast<std::uint64_t>(block->size())) return nullptr;
  *size = static_cast<std::int64_t>(named_size);
  return block;
}

std::size_t living_mem_blocks() noexcept { return registry().size(); }

}  // namespace zbx
