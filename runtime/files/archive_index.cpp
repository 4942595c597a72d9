/*
 * Finds archive entries by name without walking the directory again. Names lie end to end in one
 * string, entries refer to them by offset, and an open-addressed table leads from a case-folded
 * hash to an entry. The cached index moves on with the lookups in an unchanged file: the first
 * only notes the file, the second walks it into a fresh index, and later ones reuse that index or
 * the note that it failed. A different stamp starts this over.
 */
#include "runtime/files/archive_index.h"

#include <cstdint>
#include <cstring>

#include "runtime/files/archive_directory.h"
#include "runtime/files/directory_walk.h"
#include "runtime/files/rt_file.h"
#include "runtime/platform/file_calls.h"

namespace zbx {

namespace {

// FNV-1a over the name with A-Z as a-z, then mixed.
std::uint32_t folded_hash(const unsigned char* name, std::size_t length) noexcept {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i < length; ++i) {
    h ^= detail::lower_ascii(name[i]);
    h *= 1099511628211ull;
  }
  h ^= h >> 33;  // mixed, so the low bits that pick a slot depend on every byte
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

}  // namespace

bool ArchiveIndex::same_name(const IndexedEntry& entry, std::uint32_t hash, const unsigned char* name,
                             std::size_t length) const noexcept {
  if (entry.hash != hash || entry.name_length != length) return false;
  const unsigned char* stored = name_of(entry);
  for (std::size_t i = 0; i < length; ++i) {
    if (detail::lower_ascii(stored[i]) != detail::lower_ascii(name[i])) return false;
  }
  return true;
}

// The probe loop has no bound of its own: it ends because add keeps at least half the slots free,
// so a 0 always turns up. The result points into entries_, so a later add may invalidate it.
const IndexedEntry* ArchiveIndex::find(const char* name, std::size_t length) const noexcept {
  if (table_.empty()) return nullptr;
  const auto* bytes = reinterpret_cast<const unsigned char*>(name);
  const std::uint32_t hash = folded_hash(bytes, length);
  // The size starts at 64 and only doubles, so size - 1 masks the low bits: with 64 slots, hash
  // 130 starts at slot 2.
  const std::size_t mask = table_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    std::uint32_t slot = table_[at];
    if (slot == 0) return nullptr;
    const IndexedEntry& entry = entries_[slot - 1];
    if (same_name(entry, hash, bytes, length)) return &entry;
  }
}

// Entries already have distinct names, so their stored hashes are enough to place them again and
// no name is compared.
void ArchiveIndex::grow_table() {
  std::vector<std::uint32_t> table(table_.empty() ? 64 : table_.size() * 2, 0);
  const std::size_t mask = table.size() - 1;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    std::size_t at = entries_[e].hash & mask;
    while (table[at] != 0) at = (at + 1) & mask;
    table[at] = static_cast<std::uint32_t>(e + 1);
  }
  table_.swap(table);
}

bool ArchiveIndex::add(const unsigned char* name, std::size_t length, std::int32_t data_offset,
                       std::int32_t packed_size) {
  // Keeps name_at within 32 bits. It runs before the duplicate search, so a full index refuses
  // even a name it holds.
  if (names_.size() + length > UINT32_MAX || entries_.size() >= UINT32_MAX / 4) return false;
  // Growing must precede the probe, since it moves slots and would leave at stale. With 64 slots,
  // the 33rd entry needs 66 and doubles the table to 128.
  if ((entries_.size() + 1) * 2 > table_.size()) grow_table();  // at most half full
  const std::uint32_t hash = folded_hash(name, length);
  const std::size_t mask = table_.size() - 1;
  std::size_t at = hash & mask;
  for (; table_[at] != 0; at = (at + 1) & mask) {
    if (same_name(entries_[table_[at] - 1], hash, name, length)) return true;  // the first one stays
  }
  IndexedEntry entry;
  entry.name_at = static_cast<std::uint32_t>(names_.size());
  entry.hash = hash;
  entry.name_length = static_cast<std::uint8_t>(length);
  entry.data_offset = data_offset;
  entry.packed_size = packed_size;
  names_.append(reinterpret_cast<const char*>(name), length);
  entries_.push_back(entry);
  table_[at] = static_cast<std::uint32_t>(entries_.size());
  return true;
}

bool index_directory(RtFile& archive, ArchiveIndex& index) {
  return walk_directory(archive, [&](const DirectoryEntry& entry) {
           return index.add(entry.name, entry.name_length, entry.data_offset, entry.packed_size);
         }) == DirectoryStep::end;
}

const ArchiveIndex* archive_index_for(std::shared_ptr<ArchiveIndex>& kept, const std::string& path,
                                      std::int32_t directory, RtFile& archive) {
  ArchiveStamp stamp;
  stamp.path = path;
  stamp.size = archive.size;
  stamp.directory = directory;
  if (archive.handle == nullptr ||
      !platform::file_calls().handle_last_write_time(archive.handle, &stamp.written)) {
    kept.reset();
    return nullptr;
  }
  if (kept == nullptr || !(kept->stamp == stamp)) {  // the first lookup in this file: it walks
    kept = std::make_shared<ArchiveIndex>();
    kept->stamp = std::move(stamp);
    return nullptr;
  }
  if (kept->state == ArchiveIndex::State::whole) return kept.get();
  if (kept->state == ArchiveIndex::State::walked) return nullptr;
  // The walk reads whole blocks and moves the position, so a failed build seeks back here for the
  // caller's own walk. A successful build leaves the position where the walk stopped.
  const std::int64_t start = archive.position;
  auto fresh = std::make_shared<ArchiveIndex>();
  fresh->stamp = kept->stamp;
  if (!index_directory(archive, *fresh)) {
    kept = std::make_shared<ArchiveIndex>();  // the partial index goes; the file stays noted
    kept->stamp = fresh->stamp;
    kept->state = ArchiveIndex::State::walked;
    archive.seek(start, 0);
    return nullptr;
  }
  fresh->state = ArchiveIndex::State::whole;
  kept = std::move(fresh);
  return kept.get();
}

}  // namespace zbx
