// Editing costs in a text of a million lines, at its first and at its last line: typing a
// character, Enter, undo and redo, and drawing the changed line. Not a test: run it by hand,
//   build/tools/bench/editor_view/editor_view_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "editor/model/text_buffer.h"
#include "editor/view_model/find_dialogs.h"
#include "editor/view_model/text_edit_view_logic.h"

namespace qm {
namespace {

constexpr int kLines = 1000000;

class QuietHost final : public NullViewHost {
 public:
  FontMetrics MeasureFont() override { return {16, 8}; }
  ViewPoint ClientSize() override { return {1200, 800}; }
};

struct Document {
  Document() {
    std::string path = "/tmp/quillmarsh_view_bench.txt";
    {
      std::ofstream file(path, std::ios::binary);
      for (int i = 0; i < kLines; ++i) file << "    int value" << i << " = compute(" << i << ");\r\n";
    }
    buffer.LoadText(path, kLineEndDetect);
    std::remove(path.c_str());
    view.AttachBuffer(&buffer);
    view.Sel().OnSetFocus();
    view.Layout().WidestLine();
  }
  QuietHost host;
  CTextBuffer buffer;
  CTextEditViewLogic view{&host};
  LinePaint row;
};

Document& Doc() {
  static Document doc;
  return doc;
}

int32_t LineOf(const benchmark::State& state) { return state.range(0) == 0 ? 0 : kLines - 1; }

// A typed letter and a Backspace: two edits, each with its undo record and repaint request.
void BM_TypeAndBackspace(benchmark::State& state) {
  Document& d = Doc();
  d.view.Sel().SetCaret(TextPos(6, LineOf(state)));
  d.view.Sel().SetSelection(d.view.Sel().Caret(), d.view.Sel().Caret());
  for (auto _ : state) {
    d.view.TypeChar('x');
    d.view.DeleteBack();
  }
}
BENCHMARK(BM_TypeAndBackspace)->Arg(0)->Arg(1);

// Enter (with auto indent) and undoing it: lines are added and removed.
void BM_EnterAndUndo(benchmark::State& state) {
  Document& d = Doc();
  for (auto _ : state) {
    d.view.Sel().SetCaret(TextPos(6, LineOf(state)));
    d.view.Sel().SetSelection(d.view.Sel().Caret(), d.view.Sel().Caret());
    d.view.TypeChar('\r');
    d.view.Undo();
    d.view.Undo();
  }
}
BENCHMARK(BM_EnterAndUndo)->Arg(0)->Arg(1);

// Undo and redo of one typed letter.
void BM_UndoRedo(benchmark::State& state) {
  Document& d = Doc();
  d.view.Sel().SetCaret(TextPos(6, LineOf(state)));
  d.view.Sel().SetSelection(d.view.Sel().Caret(), d.view.Sel().Caret());
  d.view.TypeChar('x');
  for (auto _ : state) {
    d.view.Undo();
    d.view.Redo();
  }
  d.view.Undo();
}
BENCHMARK(BM_UndoRedo)->Arg(0)->Arg(1);

// A change of the line and the repaint of that line (colour runs, parse state).
void BM_ChangeAndDrawLine(benchmark::State& state) {
  Document& d = Doc();
  const int32_t line = LineOf(state);
  d.view.Scroller().EnsureVisible(TextPos(0, line));
  d.view.Painter().DrawLine(line, d.row);  // the parse states above it are known from here on
  d.view.Sel().SetCaret(TextPos(6, line));
  d.view.Sel().SetSelection(d.view.Sel().Caret(), d.view.Sel().Caret());
  for (auto _ : state) {
    d.view.TypeChar('x');
    d.view.Painter().DrawLine(line, d.row);
    d.view.DeleteBack();
    d.view.Painter().DrawLine(line, d.row);
  }
}
BENCHMARK(BM_ChangeAndDrawLine)->Arg(0)->Arg(1);

// Replace all in a text of 100 000 lines with one match on every line.
void BM_ReplaceAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = "/tmp/quillmarsh_view_bench_replace.txt";
    {
      std::ofstream file(path, std::ios::binary);
      for (int i = 0; i < 100000; ++i) file << "    int value" << i << " = compute(" << i << ");\r\n";
    }
    QuietHost host;
    CTextBuffer buffer;
    buffer.LoadText(path, kLineEndDetect);
    std::remove(path.c_str());
    CTextEditViewLogic view(&host);
    view.AttachBuffer(&buffer);
    CReplaceDialogLogic dialog(view);
    EditorFindSettings settings;
    settings.replaceWith = "evaluate";
    dialog.Open(settings);
    dialog.findText = "compute";
    state.ResumeTiming();
    benchmark::DoNotOptimize(dialog.ReplaceAllClicked());
  }
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qm

BENCHMARK_MAIN();
