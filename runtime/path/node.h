// Node: one grid cell reached by the planner's search.
//
// Nodes come from a NodeFactory pool and live in at most one of the planner's
// two lists at a time: the open list (a FixedDeque<Node*>) or the closed set
// (a NodeHashTable). The planner never makes a second node for a cell.
#pragma once

#include <cstdint>

namespace zbx {

// Which of the planner's lists holds a node.
enum class NodeList : std::uint8_t {
  none,    // taken from the pool, or being expanded
  open,    // in the open list
  closed,  // in the closed set's chains
};

// Plain record: nodes are handed out uninitialised and every field is set by
// whoever takes one. The first six fields are the node proper; the rest are
// the bookkeeping that makes every lookup direct.
struct Node {
  Node* parent;           // the node this cell was reached from; null for the start
  std::int32_t x;         // cell column
  std::int32_t y;         // cell row (grows downwards)
  float score;            // priority key of the open list (smallest first)
  float cost_from_start;  // accumulated step costs from the start
  Node* chain_next;       // next node of the closed set's bucket chain (newer first)
  Node* chain_prev;       // previous node of that chain; null at the chain's head
  std::uint32_t order;    // open-list entry number: among equal scores the larger is in front
  NodeList list;          // the list that holds the node
};

}  // namespace zbx
