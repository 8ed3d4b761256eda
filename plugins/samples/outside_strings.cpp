// Sample plug-in: the search text only where it stands outside string and character literals,
// which a grep cannot tell apart. Execute returns 1, so the search runs with the user's own
// search condition and this line hook.
#include <cstring>

#include "quillmarsh_plugin.h"

namespace {

// Keeps the spans that start outside "..." and '...' literals; a backslash in a literal escapes
// the next byte. Not a hit when none is left.
int32_t KeepOutsideLiterals(const char* line, QmSpanList* spans) {
  const int32_t length = static_cast<int32_t>(std::strlen(line));
  char quote = 0;  // the literal's quote while inside one
  int32_t at = 0;
  int32_t kept = 0;
  for (int32_t s = 0; s < spans->count; ++s) {
    const QmSpan span = spans->items[s];
    for (; at < span.offset && at < length; ++at) {
      const char c = line[at];
      if (quote == 0) {
        if (c == '"' || c == '\'') quote = c;
      } else if (c == '\\') {
        ++at;
      } else if (c == quote) {
        quote = 0;
      }
    }
    if (quote == 0) spans->items[kept++] = span;
  }
  spans->count = kept;
  return kept > 0 ? 1 : 0;
}

// A pair of quotes, crossed out.
struct Icon {
  uint32_t pixels[16 * 16];
  Icon() {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool quote = (y >= 3 && y <= 7) && (x == 4 || x == 5 || x == 10 || x == 11);
        const bool cross = x == y || x == 15 - y;
        pixels[y * 16 + x] = cross ? 0xFFC00000u : quote ? 0xFF202080u : 0x00000000u;
      }
    }
  }
};

class OutsideStrings final : public PluginObject {
 public:
  const uint32_t* GetIcon() override { return icon_.pixels; }
  int32_t Execute(int32_t) override { return 1; }
  void SearchFinished(int32_t) override {}
  void Release() override { delete this; }
  int32_t GetName(char* buffer, int32_t size) override {
    static const char kName[] = "文字列リテラルの外だけ検索";
    const int32_t count = static_cast<int32_t>(sizeof kName - 1) < size ? static_cast<int32_t>(sizeof kName - 1) : 0;
    std::memcpy(buffer, kName, static_cast<size_t>(count));
    return count;
  }
  QmLineHook GetLineHook() override { return &KeepOutsideLiterals; }
  QmFileHook GetFileHook() override { return nullptr; }
  int32_t GetMatcherOff() override { return 0; }
  int32_t GetEmptyMask() override { return 0; }

 private:
  Icon icon_;
};

}  // namespace

extern "C" int32_t Plug_CreateObject(PluginObject** object) {
  *object = new OutsideStrings;
  return 1;
}
