// Repaint costs of the edit view, offscreen: page down and a typed character with their repaints
// at the first and at the last of a million lines, and sideways scrolling of one 10 MB line.
// Prints the median and the longest time of each.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bench_text.h"
#include "editor/model/text_buffer.h"
#include "ui/editor/text_edit_view.h"
#include "platform/codepage.h"
#include "ui/commands/command_ids.h"

using namespace qm;

namespace {

struct Figures {
  double median = 0;
  double longest = 0;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

void Print(const char* what, const Figures& f) {
  std::printf("%-44s median %7.3f ms   longest %7.3f ms\n", what, f.median, f.longest);
}

// One timed step with a synchronous repaint of the view, after an untimed set-up.
template <class Setup, class Step>
double TimeOnce(CTextEditView& view, Setup setup, Step step) {
  setup();
  view.viewport()->repaint();
  QElapsedTimer timer;
  timer.start();
  step();
  view.viewport()->repaint();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

bool FileOfSize(const std::string& path, long long size) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && st.st_size == size;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetSystemCodePage(CodePage::Utf8);
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 40;

  const std::string bigFile = "/tmp/qm_editor_window_bench_1m.txt";
  if (!FileOfSize(bigFile, 100000000) && !bench::MakeBenchFile(bigFile, 1000000)) return 1;
  CTextBuffer buffer;
  if (!buffer.LoadText(bigFile, kLineEndDetect)) return 1;
  CTextEditView view;
  view.resize(1200, 900);
  view.logic().ChooseSyntax("bench.cpp");
  view.AttachBuffer(&buffer);
  view.show();
  view.setFocus();
  app.processEvents();
  view.viewport()->repaint();
  CTextEditViewLogic& logic = view.editLogic();
  std::printf("%d lines, %d x %d cells shown, %d rounds\n", logic.LineCount(), logic.Scroller().ScreenColumns(),
              logic.Scroller().ScreenLines(), rounds);

  auto at = [&](int32_t line) {
    logic.Scroller().ScrollToLine(std::max(0, line), true);
    logic.Sel().SetCaret(TextPos(0, line));
    logic.Sel().SetAnchor(TextPos(0, line));
    logic.Sel().SetSelection(TextPos(0, line), TextPos(0, line));
    view.viewport()->repaint();
  };
  const int32_t last = logic.LineCount() - 1;
  const int32_t nearEnd = last - 3 * logic.Scroller().ScreenLines();
  // The first and the last line take turns, so that the machine's load weighs on both alike.
  std::vector<double> pageFirstMs, pageLastMs, typeFirstMs, typeLastMs;
  auto pageDown = [&] { view.OnCommand(ID_EDIT_PAGE_DOWN); };
  // The typed line's row decides how much is repainted (from it to the bottom): both edits
  // repaint the whole view, with a whole page of text in it, so that they do the same work.
  auto typeAt = [&](int32_t top, int32_t line) {
    return [&, top, line] {
      at(top);
      logic.Sel().SetCaret(TextPos(10, line));
    };
  };
  auto type = [&] {
    logic.TypeChar('x');
    view.viewport()->update();
  };
  for (int i = 0; i < rounds + 3; ++i) {  // the first rounds warm the caches up
    const double a = TimeOnce(view, [&] { at(0); }, pageDown);
    const double b = TimeOnce(view, [&] { at(nearEnd); }, pageDown);
    const double c = TimeOnce(view, typeAt(0, 0), type);
    logic.Undo();
    const double d = TimeOnce(view, typeAt(last - logic.Scroller().ScreenLines(), last - 1), type);
    logic.Undo();
    if (i < 3) continue;
    pageFirstMs.push_back(a);
    pageLastMs.push_back(b);
    typeFirstMs.push_back(c);
    typeLastMs.push_back(d);
  }
  const Figures pageFirst = Summarise(pageFirstMs), pageLast = Summarise(pageLastMs);
  const Figures typeFirst = Summarise(typeFirstMs), typeLast = Summarise(typeLastMs);
  Print("page down + repaint, line 1", pageFirst);
  Print("page down + repaint, line 1 000 000", pageLast);
  Print("typed character + whole repaint, line 1", typeFirst);
  Print("typed character + whole repaint, line 1 000 000", typeLast);
  std::printf("ratio last/first: page down %.2f, typed character %.2f (goal: within 0.80 ... 1.20)\n",
              pageLast.median / pageFirst.median, typeLast.median / typeFirst.median);

  // One line of 10 MB, scrolled sideways a column, a page and by the thumb to far places.
  view.AttachBuffer(nullptr);
  const std::string longFile = "/tmp/qm_editor_window_bench_long.txt";
  if (!FileOfSize(longFile, 10000000)) {
    std::ofstream out(longFile, std::ios::binary);
    std::string chunk;
    while (chunk.size() < 10000) chunk += "words of one long line, ";
    chunk.resize(10000);
    for (int i = 0; i < 1000; ++i) out << chunk;
  }
  CTextBuffer longBuffer;
  if (!longBuffer.LoadText(longFile, kLineEndDetect)) return 1;
  QElapsedTimer first;
  first.start();
  view.AttachBuffer(&longBuffer);
  view.viewport()->repaint();
  std::printf("10 MB line: attached and first painted in %.1f ms (measured and coloured once)\n",
              static_cast<double>(first.nsecsElapsed()) / 1e6);
  std::vector<double> ms;
  QElapsedTimer timer;
  const int32_t widest = logic.Layout().WidestLine();
  auto scrollTo = [&](int32_t column) {
    timer.start();
    logic.Scroller().ScrollToColumn(std::clamp(column, 0, widest - 1), true);
    view.viewport()->repaint();
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  };
  for (int i = 0; i < rounds; ++i) scrollTo(logic.Scroller().HorizontalOffset() + 1);
  for (int i = 0; i < rounds; ++i) scrollTo(logic.Scroller().HorizontalOffset() + logic.Scroller().ScreenColumns() - 1);
  for (int i = 0; i < rounds; ++i) scrollTo(static_cast<int32_t>(static_cast<int64_t>(widest) * (i + 1) / (rounds + 1)));
  scrollTo(widest - 1);
  Print("10 MB line: sideways scroll + repaint", Summarise(ms));
  ms.clear();
  for (int i = 0; i < 5; ++i) {
    timer.start();
    view.OnCommand(i % 2 == 0 ? ID_EDIT_LINE_END : ID_EDIT_HOME);
    view.viewport()->repaint();
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Print("10 MB line: End / Home + repaint", Summarise(ms));
  ms.clear();
  logic.Sel().SetCaret(TextPos(5000, 0));
  for (int i = 0; i < 5; ++i) {
    timer.start();
    logic.TypeChar('x');
    view.viewport()->repaint();
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Print("10 MB line: typed character + repaint", Summarise(ms));
  view.AttachBuffer(nullptr);
  return 0;
}
