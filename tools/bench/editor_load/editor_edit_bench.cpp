// Typing, undo and a one-line repaint in line 1 and in line 1 000 000 of a 100 MB buffer: each
// benchmark runs with the line index as its argument, and the two figures should be equal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "editor/model/syntax.h"
#include "editor/model/text_buffer.h"
#include "tools/bench/editor_load/bench_text.h"

namespace {

constexpr int32_t kLines = 1000000;

// A view that does what a painting view does on a change: forget the parse states from the line
// on (a change inside one line keeps those below while the line ends as before), and repaint that line (parse it with the state of the line above, with a block list).
class RepaintingView : public qm::TextBufferView {
 public:
  explicit RepaintingView(qm::CTextBuffer& buffer) : buffer_(buffer) { holder_.ChooseSyntax("bench.cpp"); }
  void OnBufferChanged(qm::TextBufferView*, const qm::PositionAdjuster* adjuster, uint32_t hint,
                       int32_t line) override {
    if (adjuster != nullptr) adjuster->AdjustPoint(caret);
    if (hint & qm::HINT_LINECOUNT) cache_.Resize(buffer_.LineCount(), line);
    else cache_.LineChanged(line);
    if (paint) Paint(line);
  }
  void AfterEditGroup(int32_t, std::string_view) override {}

  void Paint(int32_t line) {
    blocks_.clear();
    const int32_t state = cache_.LineEndState(line - 1, buffer_, holder_);
    cache_.Store(line, holder_.ParseLine(state, buffer_.LineView(line), &blocks_));
    benchmark::DoNotOptimize(blocks_.data());
  }

  qm::TextPos caret;
  bool paint = false;

 private:
  qm::CTextBuffer& buffer_;
  qm::SyntaxHolder holder_;
  qm::ParseStateCache cache_;
  std::vector<qm::ColourBlock> blocks_;
};

struct Fixture {
  Fixture() {
    const std::string path = "/tmp/qm_editor_bench_1m.txt";
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
    } else if (!qm::bench::MakeBenchFile(path, kLines)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      std::abort();
    }
    if (!buffer.LoadText(path, qm::kLineEndDetect) || buffer.LineCount() < kLines) std::abort();
    buffer.AttachView(&view);
    view.Paint(kLines - 1);  // the states of every line are known, as after scrolling to the end
  }
  qm::CTextBuffer buffer;
  RepaintingView view{buffer};
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

int32_t LineOf(const benchmark::State& state) { return static_cast<int32_t>(state.range(0)); }

// A typed character and a Backspace, each its own undo group, as the editing view does them.
void BM_TypeAndBackspace(benchmark::State& state) {
  Fixture& f = Shared();
  const int32_t line = LineOf(state);
  f.view.paint = false;
  for (auto _ : state) {
    int32_t endLine = 0, endX = 0;
    f.buffer.OpenUndoGroup(true);
    f.buffer.InsertAt(&f.view, line, 10, "x", endLine, endX, qm::kActionTyping);
    f.buffer.CloseUndoGroup(&f.view);
    f.buffer.RemoveRange(&f.view, line, 10, line, 11, qm::kActionBackspace);
  }
}

// A typed character, then undo.
void BM_TypeAndUndo(benchmark::State& state) {
  Fixture& f = Shared();
  const int32_t line = LineOf(state);
  f.view.paint = false;
  for (auto _ : state) {
    int32_t endLine = 0, endX = 0;
    qm::TextPos caret;
    f.buffer.InsertAt(&f.view, line, 10, "x", endLine, endX, qm::kActionTyping);
    f.buffer.UndoGroup(caret);
  }
}

// A typed character with the repaint of its line (and the undo, unpainted, to keep the text).
void BM_TypeWithRepaint(benchmark::State& state) {
  Fixture& f = Shared();
  const int32_t line = LineOf(state);
  for (auto _ : state) {
    int32_t endLine = 0, endX = 0;
    qm::TextPos caret;
    f.view.paint = true;
    f.buffer.InsertAt(&f.view, line, 10, "x", endLine, endX, qm::kActionTyping);
    f.view.paint = false;
    f.buffer.UndoGroup(caret);
  }
  f.view.paint = false;
  f.view.Paint(kLines - 1);
}

// Enter (a new line) and its undo: the line list shifts the lines below.
void BM_EnterAndUndo(benchmark::State& state) {
  Fixture& f = Shared();
  const int32_t line = LineOf(state);
  f.view.paint = false;
  for (auto _ : state) {
    int32_t endLine = 0, endX = 0;
    qm::TextPos caret;
    f.buffer.InsertAt(&f.view, line, 10, "\r\n", endLine, endX, qm::kActionTyping);
    f.buffer.UndoGroup(caret);
  }
  f.view.Paint(kLines - 1);
}

BENCHMARK(BM_TypeAndBackspace)->Arg(0)->Arg(kLines - 1);
BENCHMARK(BM_TypeAndUndo)->Arg(0)->Arg(kLines - 1);
BENCHMARK(BM_TypeWithRepaint)->Arg(0)->Arg(kLines - 1);
BENCHMARK(BM_EnterAndUndo)->Arg(0)->Arg(kLines - 1);

}  // namespace

BENCHMARK_MAIN();
