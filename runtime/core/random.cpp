#include "runtime/core/random.h"

#include "runtime/core/runtime_state.h"

namespace zbx {

namespace {

using u32 = std::uint32_t;

constexpr u32 golden_ratio = 0x9e3779b9u;

// The eight working words of the initialisation.
struct Mix {
  u32 a, b, c, d, e, f, g, h;

  // One line per mixing step, as the generator is usually written.
  // clang-format off
  void step() {
    a ^= b << 11; d += a; b += c;
    b ^= c >> 2;  e += b; c += d;
    c ^= d << 8;  f += c; d += e;
    d ^= e >> 16; g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= g >> 4;  a += f; g += h;
    g ^= h << 8;  b += g; h += a;
    h ^= a >> 9;  c += h; a += b;
  }
  void add(const u32* words) {
    a += words[0]; b += words[1]; c += words[2]; d += words[3];
    e += words[4]; f += words[5]; g += words[6]; h += words[7];
  }
  void store(u32* words) const {
    words[0] = a; words[1] = b; words[2] = c; words[3] = d;
    words[4] = e; words[5] = f; words[6] = g; words[7] = h;
  }
  // clang-format on
};

// One ISAAC round: 256 new results.
void generate(IsaacContext& ctx) {
  u32* m = ctx.memory;
  ctx.cc += 1;
  u32 a = ctx.aa;
  u32 b = ctx.bb + ctx.cc;
  for (u32 i = 0; i < 256; ++i) {
    u32 x = m[i];
    switch (i & 3) {
      case 0: a ^= a << 13; break;
      case 1: a ^= a >> 6; break;
      case 2: a ^= a << 2; break;
      default: a ^= a >> 16; break;
    }
    a += m[(i + 128) & 255];
    u32 y = m[(x >> 2) & 255] + a + b;
    m[i] = y;
    b = m[(y >> 10) & 255] + x;
    ctx.result[i] = b;
  }
  ctx.aa = a;
  ctx.bb = b;
}

u32 g_c_library_state = 1;  // the C library's own state: never seeded

}  // namespace

void seed_random(u32 seed) {
  IsaacContext& ctx = runtime_state().random;
  ctx = IsaacContext{};
  Mix mix{golden_ratio, golden_ratio, golden_ratio, golden_ratio,
          golden_ratio, golden_ratio, golden_ratio, golden_ratio};
  // The seed enters only through the words this pass leaves in mix; its
  // stores are overwritten by the next pass.
  for (int i = 0; i < 256; i += 8) {
    mix.a += seed;
    mix.step();
    mix.store(&ctx.memory[i]);
  }
  for (int i = 0; i < 4; ++i) mix.step();
  for (int i = 0; i < 256; i += 8) {
    mix.add(&ctx.result[i]);
    mix.step();
    mix.store(&ctx.memory[i]);
  }
  for (int i = 0; i < 256; i += 8) {
    mix.add(&ctx.memory[i]);
    mix.step();
    mix.store(&ctx.memory[i]);
  }
  generate(ctx);
  ctx.count = 256;
}

u32 random_next() {
  IsaacContext& ctx = runtime_state().random;
  generate(ctx);  // a whole round per number; the other 255 results go unused
  return ctx.result[0];
}

int random_int(int limit) {
  if (limit <= 0) return 0;
  u32 range = static_cast<u32>(limit) + 1u;  // no signed overflow at INT_MAX
  return static_cast<int>(random_next() % range);
}

int c_library_rand() {
  g_c_library_state = g_c_library_state * 214013u + 2531011u;
  return static_cast<int>((g_c_library_state >> 16) & 0x7fffu);
}

}  // namespace zbx
