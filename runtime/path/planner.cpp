#include "runtime/path/planner.h"

#include <limits>
#include <new>

namespace zbx {

namespace {

// A cost as the grid holds it before normalising: the 32-bit float, with 0
// or less (and not a number) impassable (-1). Doubles beyond the float range
// become infinity rather than an undefined conversion; positive ones too
// small for a float become 0 and so impassable. Written as selects, so the
// loop over a large grid runs in vector registers.
inline float cell_cost(double cost) noexcept {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  double bounded = cost > kFloatMax ? std::numeric_limits<double>::infinity() : cost > 0 ? cost : -1.0;
  float value = static_cast<float>(bounded);
  return value > 0 ? value : -1.0f;
}

// A passable cost scaled by the largest into (1, 2]; the largest itself, an
// infinite one included (inf / inf would be NaN), costs exactly 2.
inline float normalised(float value, float largest) noexcept {
  float scaled = value == largest ? 2.0f : value / largest + 1.0f;
  return value < 0 ? value : scaled;
}

// Entry order of the open list, front to back: larger score first, and
// among equal scores the later insertion first.
bool in_front_of(const Node* a, const Node* b) noexcept {
  if (a->score != b->score) return a->score > b->score;
  return a->order > b->order;
}

// The order in which a node enters: in front of every node of an equal score.
bool higher_score(const Node* a, const Node* b) noexcept { return a->score > b->score; }

}  // namespace

Planner::Planner() = default;

Planner::~Planner() { release(); }

// --- the problem ---------------------------------------------------------------------

bool Planner::configure(const PlannerSetup& setup) {
  if (setup.start_x < 0 || setup.start_x >= setup.width || setup.start_y < 0 ||
      setup.start_y >= setup.height || setup.goal_x < 0 || setup.goal_x >= setup.width || setup.goal_y < 0 ||
      setup.goal_y >= setup.height)
    return false;
  if (setup.start_x == setup.goal_x && setup.start_y == setup.goal_y) return false;
  release();
  if (grid_ != nullptr) drop_problem();
  if (setup.costs == nullptr) return false;

  std::size_t cells = static_cast<std::size_t>(setup.width) * static_cast<std::size_t>(setup.height);
  if (cells > UINT32_MAX / 2) throw std::bad_alloc();  // more nodes than a pool can count
  try {
    grid_.reset(new float[cells]);
    float* grid = grid_.get();
    const double* costs = setup.costs;
    float largest = 0;
    for (std::size_t i = 0; i < cells; ++i) {
      float value = cell_cost(costs[i]);
      grid[i] = value;
      largest = value > largest ? value : largest;
    }
    if (!(largest > 0)) {
      drop_problem();
      return false;
    }
    for (std::size_t i = 0; i < cells; ++i) grid[i] = normalised(grid[i], largest);
    cell_nodes_.reset(new std::uint32_t[cells]());
    mapped_nodes_ = 0;
    std::uint32_t all = static_cast<std::uint32_t>(cells);
    pool_.reserve(setup.max_nodes != 0 ? setup.max_nodes : all);
    open_.reset(setup.open_capacity != 0 ? setup.open_capacity : all);
    closed_.set_bits(setup.hash_bits);
  } catch (...) {
    drop_problem();
    throw;
  }
  result_ = nullptr;

  start_x_ = setup.start_x;
  start_y_ = setup.start_y;
  goal_x_ = setup.goal_x;
  goal_y_ = setup.goal_y;
  diagonal_sqrt2_ = setup.diagonal_sqrt2 != 0;
  allow_diagonal_ = setup.allow_diagonal != 0;
  max_nodes_ = setup.max_nodes;
  open_capacity_ = setup.open_capacity;
  hash_bits_ = setup.hash_bits;
  float weight = setup.heuristic_weight;
  heuristic_weight_ = weight >= 1 || weight != weight ? 1.0f : weight < 0 ? 0.0f : weight;
  width_ = setup.width;
  height_ = setup.height;
  costs_ = setup.costs;
  search_count_ = 0;
  next_order_ = 0;
  done_ = true;
  return true;
}

void Planner::clear_problem() noexcept {
  release();
  drop_problem();
}

void Planner::drop_problem() noexcept {
  grid_.reset();
  cell_nodes_.reset();
  mapped_nodes_ = 0;
  start_x_ = start_y_ = goal_x_ = goal_y_ = 0;
  diagonal_sqrt2_ = allow_diagonal_ = false;
  max_nodes_ = open_capacity_ = hash_bits_ = 0;
  heuristic_weight_ = 0;
  width_ = height_ = 0;
  costs_ = nullptr;
  search_count_ = 0;
  result_ = nullptr;
}

// --- results -------------------------------------------------------------------------

float Planner::path_cost() const noexcept { return result_ != nullptr ? result_->cost_from_start : -1.0f; }

std::int32_t Planner::path_length() const noexcept {
  std::int32_t n = 0;
  for (const Node* node = result_; node != nullptr; node = node->parent) ++n;
  return n;
}

float Planner::step_cost(std::int32_t x, std::int32_t y) const noexcept {
  if (grid_ == nullptr || x < 0 || x >= width_ || y < 0 || y >= height_) return -1.0f;
  return grid_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

// --- the search ----------------------------------------------------------------------

void Planner::reset() {
  done_ = false;
  search_count_ = 0;
  result_ = nullptr;
}

void Planner::release() noexcept {
  // The cells keep their nodes recorded until the next reset clears them, so
  // a planner that is only destroyed afterwards never pays for that.
  if (pool_.used() > mapped_nodes_) mapped_nodes_ = pool_.used();
  pool_.give_back(open_.size());
  open_.clear();
  closed_.clear(pool_);
  result_ = nullptr;
  done_ = true;
}

void Planner::clear_cell_nodes() noexcept {
  if (cell_nodes_ == nullptr) {
    mapped_nodes_ = 0;
    return;
  }
  const Node* nodes = pool_.first();
  std::size_t width = static_cast<std::size_t>(width_);
  for (std::uint32_t i = 0; i < mapped_nodes_; ++i)
    cell_nodes_[static_cast<std::size_t>(nodes[i].y) * width + static_cast<std::size_t>(nodes[i].x)] = 0;
  mapped_nodes_ = 0;
}

Node* Planner::take_node(std::int32_t x, std::int32_t y) noexcept {
  if (grid_ == nullptr) return nullptr;  // no problem: no cells to hold nodes
  if (mapped_nodes_ != 0) clear_cell_nodes();
  Node* node = pool_.take();
  if (node == nullptr) return nullptr;
  node->x = x;
  node->y = y;
  cell_nodes_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
      pool_.used();  // the node's pool index + 1
  return node;
}

// --- the open list -------------------------------------------------------------------

// The first position, from the front, whose node is not in front of node by
// before(a, b). The open list is sorted by it, so a binary search finds the
// place; its steps are free of branches on the data, which a search over a
// large open list would mispredict half the time.
template <typename Before>
std::uint32_t Planner::open_place(const Node* node, Before before, std::uint32_t low,
                                  std::uint32_t end) const noexcept {
  std::uint32_t n = end - low;
  while (n > 0) {
    std::uint32_t half = n / 2;
    bool ahead = before(open_.at(low + half), node);
    low = ahead ? low + half + 1 : low;
    n = ahead ? n - half - 1 : half;
  }
  return low;
}

bool Planner::open_insert(Node* node) noexcept {
  if (open_.full()) return false;
  if (next_order_ >= order_limit_) renumber_open_list();
  node->order = next_order_++;
  // In front of every node of an equal score: the earliest of them leaves first.
  open_.insert_at(open_place(node, higher_score, 0, open_.size()), node);
  node->list = NodeList::open;
  return true;
}

void Planner::open_rescore(Node* node, float score) noexcept {
  // Scores descend and, among equal scores, entry numbers descend: the
  // node's place is the first position not in front of it.
  std::uint32_t n = open_.size();
  std::uint32_t from = open_place(node, in_front_of, 0, n);
  if (next_order_ >= order_limit_) renumber_open_list();
  node->score = score;
  node->order = next_order_++;
  // Its new place, among the others: behind its old one when a node behind
  // it still has a higher score, else at or in front of it.
  std::uint32_t to;
  if (from + 1 < n && open_.at(from + 1)->score > score) {
    to = open_place(node, higher_score, from + 1, n) - 1;
  } else {
    to = open_place(node, higher_score, 0, from);
  }
  open_.move(from, to);
}

void Planner::renumber_open_list() noexcept {
  // Back to front, so the earliest entries keep the smallest numbers.
  std::uint32_t n = open_.size();
  for (std::uint32_t i = 0; i < n; ++i) open_.at(n - 1 - i)->order = i;
  next_order_ = n;
}

}  // namespace zbx
