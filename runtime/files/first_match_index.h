// The position of the first element of each name in a list that grows at its
// end and loses elements by having its last one moved into the gap: the lists
// of INI sections and of a section's entries. Names are handed in already
// folded (the caller decides what counts as the same name); repeated names
// are counted, so the first of them stays the one found.
//
//   FirstMatchIndex index;
//   index.add("video", 0);              // "video" is element 0
//   index.add("video", 1);              // a repeat: element 0 stays first
//   index.find("video")                 // 0
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace zbx {

// The first position of each name in a list, kept in step with its changes.
class FirstMatchIndex {
 public:
  // No position: the name is not in the list.
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // The first position holding name, or npos.
  std::size_t find(const std::string& name) const {
    auto it = names_.find(name);
    return it == names_.end() ? npos : it->second.first;
  }

  // The element at position (the list's new last one) has name.
  void add(const std::string& name, std::size_t position) {
    auto inserted = names_.emplace(name, Place{position, 1});
    if (!inserted.second) ++inserted.first->second.count;  // an earlier one stays first
  }

  // The element at gap, the first of removed, went; the last element (at
  // last, named moved) took its place unless gap == last. False when the
  // index can no longer tell the first of a name (a repeated name lost its
  // first): the caller builds it again.
  bool remove(const std::string& removed, std::size_t gap, const std::string& moved, std::size_t last) {
    auto it = names_.find(removed);
    if (it == names_.end() || it->second.first != gap) return false;
    if (it->second.count > 1) return false;  // the next of that name is somewhere behind
    names_.erase(it);
    if (gap == last) return true;
    auto other = names_.find(moved);
    if (other == names_.end()) return false;
    if (other->second.first == last || gap < other->second.first) other->second.first = gap;
    return true;
  }

  void clear() { names_.clear(); }                    // no names at all
  std::size_t size() const { return names_.size(); }  // names held

 private:
  struct Place {
    std::size_t first;  // the lowest position holding the name
    std::size_t count;  // how many positions hold it
  };
  std::unordered_map<std::string, Place> names_;
};

}  // namespace zbx
