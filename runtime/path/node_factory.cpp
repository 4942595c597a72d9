#include "runtime/path/node_factory.h"

namespace zbx {

void NodeFactory::reserve(std::uint32_t count) {
  if (count == 0) return;
  nodes_.reset();
  capacity_ = 0;
  used_ = 0;
  // Node has no constructor, so the block stays untouched until nodes are taken.
  nodes_.reset(new Node[count]);
  capacity_ = count;
}

}  // namespace zbx
