// Blowfish text encryption and decryption of 1 MiB, in bytes per second of
// plain text; the bare cipher core over the same bytes is the anchor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "runtime/text/blowfish.h"
#include "runtime/text/text_cipher.h"

namespace {

constexpr std::int32_t mebibyte = 1 << 20;

// Built on the first call and shared from then on, so the encrypting and decrypting runs work on
// the same bytes.
const zbx::RtString& plain_text() {
  static const zbx::RtString text = [] {
    std::string bytes(mebibyte, 'x');
    // Lowercase letters in rotation (i = 26 is 'a' again), so the text holds no zero byte.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return zbx::RtString(bytes.data(), mebibyte);
  }();
  return text;
}

void BM_encrypt_text_1MiB(benchmark::State& state) {
  zbx::RtString key("a game's save key");
  zbx::RtString out;
  for (auto _ : state) {
    zbx::encrypt_text(out, key, plain_text());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * mebibyte);
}
BENCHMARK(BM_encrypt_text_1MiB)->Unit(benchmark::kMillisecond);

void BM_decrypt_text_1MiB(benchmark::State& state) {
  zbx::RtString key("a game's save key");
  zbx::RtString cipher;
  // Encrypted once before the loop, with the key that decrypting needs, so only the way back is
  // timed.
  zbx::encrypt_text(cipher, key, plain_text());
  zbx::RtString out;
  for (auto _ : state) {
    zbx::decrypt_text(out, key, cipher);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the plain bytes recovered, not the length of the cipher text, which keeps the rate
  // comparable with encryption.
  state.SetBytesProcessed(state.iterations() * mebibyte);
}
BENCHMARK(BM_decrypt_text_1MiB)->Unit(benchmark::kMillisecond);

// The block cipher alone: what the hexadecimal text and the copies add on top.
void BM_blowfish_blocks_1MiB(benchmark::State& state) {
  zbx::BlowfishState cipher;
  // 17 is the key's length without its terminator; a different key needs a different count.
  zbx::blowfish_set_key(cipher, "a game's save key", 17);
  for (auto _ : state) {
    std::uint32_t left = 0, right = 0;
    for (std::int32_t i = 0; i < mebibyte / 8; ++i) {
      // A block is two 32-bit halves, so 131,072 blocks make the 1 MiB. Both halves carry over
      // from call to call, which ties each block to the one before it, and the counter varies the
      // input.
      left ^= static_cast<std::uint32_t>(i);
      zbx::blowfish_encrypt_block(cipher, left, right);
    }
    benchmark::DoNotOptimize(left);
    benchmark::DoNotOptimize(right);
  }
  state.SetBytesProcessed(state.iterations() * mebibyte);
}
BENCHMARK(BM_blowfish_blocks_1MiB)->Unit(benchmark::kMillisecond);

// Times the key setup alone, which the block run above keeps outside its loop.
void BM_blowfish_key_schedule(benchmark::State& state) {
  zbx::BlowfishState cipher;
  for (auto _ : state) {
    zbx::blowfish_set_key(cipher, "a game's save key", 17);
    benchmark::DoNotOptimize(cipher.p[0]);
  }
}
BENCHMARK(BM_blowfish_key_schedule);

}  // namespace
