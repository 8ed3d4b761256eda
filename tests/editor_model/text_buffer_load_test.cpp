// Large files are read in parts by several threads and stitched together; the lines must be
// exactly those of the byte-by-byte matching of the line-break bytes, also where runs of CR or LF
// bytes cross the borders of the parts and of the 32 KB blocks.
#include <gtest/gtest.h>

#include <random>

#include "editor/model/text_buffer.h"
#include "tests/editor_model/test_support.h"

namespace qm {
namespace {

// The plain algorithm: every byte is compared with the next expected break byte; a mismatch
// starts over without comparing that byte again; zero bytes stay in their lines.
std::vector<std::string> ReferenceLines(const std::string& bytes, std::string_view lineBreak) {
  std::vector<std::string> lines;
  std::string line;
  size_t matched = 0;
  for (char b : bytes) {
    line.push_back(b);
    if (b == lineBreak[matched]) {
      if (++matched == lineBreak.size()) {
        line.resize(line.size() - lineBreak.size());
        lines.push_back(line);
        line.clear();
        matched = 0;
      }
    } else {
      matched = 0;
    }
  }
  lines.push_back(line);
  return lines;
}

std::string TrickyBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', '\0', ' '};
  std::string bytes(size, 'a');
  for (char& b : bytes) {
    const uint32_t r = random() % 64;
    b = r < 8 ? alphabet[r] : static_cast<char>('a' + r % 26);
  }
  // Long runs of break bytes over every place where a part or a block may begin.
  auto run = [&](size_t at, char c, size_t length) {
    for (size_t i = at; i < at + length && i < size; ++i) bytes[i] = c;
  };
  auto set = [&](size_t at, char c) { run(at, c, 1); };
  for (size_t readers = 2; readers <= 4; ++readers) {
    const size_t part = ((size - 32768) / readers + 32767) / 32768 * 32768;
    for (size_t i = 1; i < readers; ++i) {
      const size_t border = 32768 + part * i;
      // A run of CR longer than a block, ending in LF: with an odd run its last CR is compared
      // and the LF completes a break; with an even one the LF does not.
      const size_t length = 140000 + (border / 32768 + i) % 2;
      set(border - 70001, 'a');
      run(border - 70000, '\r', length);
      set(border - 70000 + length, '\n');
      run(border + 300000 - 3, '\n', 5);
      run(border + 600000 - 1, '\r', 2);
    }
  }
  run(5 * 32768 - 2, '\r', 1);
  set(5 * 32768 - 1, '\n');
  return bytes;
}

TEST(TextBufferLoadLarge, PartsStitchExactly) {
  test::ScratchFolder folder;
  const std::string bytes = TrickyBytes((9u << 20) + 12345, 7);
  const std::string path = folder.File("large.txt");
  test::WriteFile(path, bytes);
  for (int32_t style : {kLineEndCrLf, kLineEndLfCr, kLineEndLf}) {
    CTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadText(path, style)) << style;
    const std::vector<std::string> expected = ReferenceLines(bytes, LineBreakBytes(style));
    ASSERT_EQ(buffer.LineCount(), static_cast<int32_t>(expected.size())) << style;
    for (int32_t i = 0; i < buffer.LineCount(); ++i) {
      ASSERT_EQ(buffer.LineView(i), expected[static_cast<size_t>(i)]) << "style " << style << " line " << i;
      ASSERT_EQ(buffer.LineText(i)[buffer.LineLength(i)], '\0');
      ASSERT_GT(buffer.LineCapacity(i), buffer.LineLength(i));
    }
  }
}

// The same with the small-file path, and the file written back unchanged.
TEST(TextBufferLoadLarge, SmallTrickyFileMatchesReferenceAndRoundTrips) {
  test::ScratchFolder folder;
  std::string bytes = TrickyBytes(300000, 11);
  const std::string path = folder.File("small.txt");
  test::WriteFile(path, bytes);
  for (int32_t style : {kLineEndCrLf, kLineEndLfCr, kLineEndLf}) {
    CTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadText(path, style));
    EXPECT_EQ(test::Lines(buffer), ReferenceLines(bytes, LineBreakBytes(style))) << style;
    ASSERT_TRUE(buffer.WriteText(folder.File("out.txt"), kLineEndOwnStyle, false));
    EXPECT_TRUE(test::ReadFile(folder.File("out.txt")) == bytes) << style;
  }
}

}  // namespace
}  // namespace qm
