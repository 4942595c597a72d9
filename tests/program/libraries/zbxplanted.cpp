// A library the library-search tests leave where a careless search would find
// it. Loading it runs its constructor, which appends "loaded" to the file
// named by ZBX_PLANTED_MARK (when set); its one function answers 42.
#include <cstdio>
#include <cstdlib>

namespace {

struct MarkLoad {
  MarkLoad() {
    const char* mark = std::getenv("ZBX_PLANTED_MARK");
    if (mark == nullptr || *mark == 0) return;
    if (std::FILE* file = std::fopen(mark, "ab")) {
      std::fputs("loaded\n", file);
      std::fclose(file);
    }
  }
} mark_load;

}  // namespace

extern "C" int zbx_planted_entry() { return 42; }
