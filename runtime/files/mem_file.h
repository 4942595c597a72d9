// MemFile: a read-only block of memory that files open by name.
//
// The name is "mem://" + the byte count as "%8x" + "." + the block's address
// in upper-case hexadecimal, zero-padded to the width of a pointer:
//   mem://     1f4.00005581E2C4A010
// The size starts at byte 6 and the address at byte 15.
//
// A name is a pointer in text form, and a program can pass any text as a file
// name, so a name is only honoured for a block the runtime made and still
// holds: blocks are made here, and opening a name looks the address up among
// the living blocks. Any other memory path names nothing.
//
// Ownership is shared: whoever made the block (the media archive) and every
// RtFile reading it hold a reference, so a file being read keeps its block
// alive after its maker lets go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zbx {

// Room for a MemFile name with its terminator.
constexpr std::size_t kMemFileNameSize = 48;

// The bytes a memory file reads, shared by every file opened on its name.
class MemBlock {
 public:
  // A new living block holding bytes (taken over). Blocks of 4 GiB or more
  // cannot be named and are refused (null).
  static std::shared_ptr<MemBlock> make(std::vector<unsigned char> bytes);

  // Only make() can call this: the key is private. (make_shared, which
  // needs a public constructor, gives the block and its count one allocation
  // and no deleter to link.)
  class Key {
    friend class MemBlock;
    explicit Key() = default;
  };
  MemBlock(Key, std::vector<unsigned char> bytes);

  ~MemBlock();  // the block stops being reachable by name
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;

  // The block's bytes.
  const unsigned char* data() const noexcept { return bytes_.data(); }
  // The block's size in bytes.
  std::int64_t size() const noexcept { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::vector<unsigned char> bytes_;  // never empty storage: an empty block still has an address
};

// out = the block's name; returns out.
char* mem_file_name(const MemBlock& block, char (&out)[kMemFileNameSize]);

// The living block a memory path names, with the size its name gives (hex at
// byte 6, leading spaces skipped). Null when the address is no living block or
// the named size is larger than the block.
std::shared_ptr<const MemBlock> find_mem_block(const char* path, std::int64_t* size);

// Number of living blocks (for tests).
std::size_t living_mem_blocks() noexcept;

}  // namespace zbx
