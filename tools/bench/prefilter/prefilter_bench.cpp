// Which automaton finds the candidate lines of a block fastest, for regular expressions that no
// literal narrows down: PCRE2's JIT over the whole block (what the scanner does without a
// prefilter), RE2, and Hyperscan. Each engine is asked, as the scanner asks, for the first match
// at or after a line start; the line it lies in is a candidate, and the search goes on at the
// next line. Prints seconds and candidate lines per engine and pattern.
//
//   prefilter_bench FILE PATTERN...
#define PCRE2_CODE_UNIT_WIDTH 8
#include <hs/hs.h>
#include <pcre2.h>
#include <re2/re2.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kBlock = 256 * 1024;

// Blocks that end at a line end, as the scanner reads them.
std::vector<std::string_view> Blocks(const std::string& text) {
  std::vector<std::string_view> blocks;
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.size(), at + kBlock);
    if (end < text.size()) {
      const void* lf = memrchr(text.data() + at, '\n', end - at);
      if (lf != nullptr) end = static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1;
    }
    blocks.emplace_back(text.data() + at, end - at);
    at = end;
  }
  return blocks;
}

// Counts candidate lines: find(block, pos) gives an offset within the first match at or after
// pos (npos: none).
size_t CountCandidates(const std::vector<std::string_view>& blocks,
                       const std::function<size_t(std::string_view, size_t)>& find) {
  size_t lines = 0;
  for (std::string_view block : blocks) {
    for (size_t pos = 0; pos < block.size();) {
      const size_t at = find(block, pos);
      if (at == std::string_view::npos || at >= block.size()) break;
      ++lines;
      const void* lf = std::memchr(block.data() + at, '\n', block.size() - at);
      pos = lf ? static_cast<size_t>(static_cast<const char*>(lf) - block.data()) + 1 : block.size();
    }
  }
  return lines;
}

template <class F>
void Time(const char* engine, const char* pattern, F&& run) {
  const auto t0 = std::chrono::steady_clock::now();
  const size_t lines = run();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("  %-10s %-24s %8.3f s %10zu lines\n", engine, pattern, s, lines);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: prefilter_bench FILE PATTERN...\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const auto blocks = Blocks(text);
  std::printf("%zu MB in %zu blocks\n", text.size() >> 20, blocks.size());
  for (int i = 2; i < argc; ++i) {
    const char* pattern = argv[i];
    // PCRE2 JIT, multi-line, as the scanner runs it over a block.
    {
      int error;
      PCRE2_SIZE offset;
      pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                       PCRE2_MULTILINE, &error, &offset, nullptr);
      pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
      pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
      Time("pcre2-jit", pattern, [&] {
        return CountCandidates(blocks, [&](std::string_view b, size_t pos) -> size_t {
          const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(b.data()), b.size(), pos, 0, data, nullptr);
          return rc > 0 ? pcre2_get_ovector_pointer(data)[0] : std::string_view::npos;
        });
      });
      pcre2_match_data_free(data);
      pcre2_code_free(code);
    }
    // RE2: the first match from pos on; only its start is wanted.
    {
      RE2::Options options;
      options.set_encoding(RE2::Options::EncodingLatin1);
      options.set_never_nl(false);
      options.set_max_mem(64 << 20);
      RE2 re(std::string("(?m)") + pattern, options);
      if (re.ok()) {
        Time("re2", pattern, [&] {
          return CountCandidates(blocks, [&](std::string_view b, size_t pos) -> size_t {
            re2::StringPiece match;
            if (!re.Match(re2::StringPiece(b.data(), b.size()), pos, b.size(), RE2::UNANCHORED, &match, 1))
              return std::string_view::npos;
            return static_cast<size_t>(match.data() - b.data());
          });
        });
      } else {
        std::printf("  re2        %-24s not in its subset: %s\n", pattern, re.error().c_str());
      }
    }
    // Hyperscan in prefilter mode: the end of the first match from pos on.
    {
      hs_database_t* db = nullptr;
      hs_compile_error_t* error = nullptr;
      if (hs_compile(pattern, HS_FLAG_MULTILINE | HS_FLAG_PREFILTER | HS_FLAG_ALLOWEMPTY, HS_MODE_BLOCK, nullptr, &db,
                     &error) != HS_SUCCESS) {
        std::printf("  hyperscan  %-24s not compiled: %s\n", pattern, error->message);
        hs_free_compile_error(error);
      } else {
        hs_scratch_t* scratch = nullptr;
        hs_alloc_scratch(db, &scratch);
        Time("hyperscan", pattern, [&] {
          return CountCandidates(blocks, [&](std::string_view b, size_t pos) -> size_t {
            unsigned long long end = 0;
            auto onMatch = [](unsigned, unsigned long long, unsigned long long to, unsigned, void* context) -> int {
              *static_cast<unsigned long long*>(context) = to;
              return 1;  // the first is enough
            };
            const hs_error_t rc = hs_scan(db, b.data() + pos, static_cast<unsigned>(b.size() - pos), 0, scratch,
                                          onMatch, &end);
            if (rc != HS_SCAN_TERMINATED) return std::string_view::npos;
            return pos + (end > 0 ? end - 1 : 0);
          });
        });
        hs_free_scratch(scratch);
        hs_free_database(db);
      }
    }
  }
  return 0;
}
