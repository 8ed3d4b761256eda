// Documents through the main window on a 100 MB file of a million lines: opening a hit against
// the editor's own load, a further hit of the open file, and a search of the open documents with
// the window's longest stall and the memory its snapshot adds.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/docview/doc_manager.h"
#include "app/docview/quillmarsh_doc.h"
#include "app/docview/quillmarsh_view.h"
#include "app/shell/quillmarsh_app.h"
#include "bench_text.h"
#include "editor/model/text_buffer.h"
#include "ui/editor/text_edit_view.h"
#include "engine/search_condition.h"
#include "ui/main_frame/main_frame.h"

using namespace qm;

namespace {

// Times each step once per round and prints the medians only at the end. A round first loads the
// file into a bare buffer and view for the baseline figures, then starts an application of its
// own, so its first OpenHit has to load the document. Order matters from there: the later hits and
// the search rely on that document still being open. One QElapsedTimer is restarted between steps,
// and memory is read from the process's resident size.
constexpr int64_t kLines = 1000000;

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty; an even
// count yields the upper of the two middle values, so 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Reads the first word of each line and skips the rest until the wanted key turns up. The result
// is 0 when the file can't be read or lacks the key.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// Runs the event loop until done() holds; the longest time between two 1 ms ticks.
template <class Done>
double LongestStallMs(Done done) {
  // A tick can't be delivered while this thread is busy in another handler, so a stall shows up as
  // a late tick: ticks at 3 ms and 45 ms count as 42.
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed();
  double longest = 0;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, (now - last) / 1e6);
    last = now;
  });
  tick.start();
  while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  return longest;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Text that is no number gives 0 from atoi and is raised to 1, so every median has at least one
  // value.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("big.txt")).toStdString();
  if (!bench::MakeBenchFile(path, kLines)) return 1;
  std::printf("file: %lld lines, 100 MB, %d rounds (medians)\n", static_cast<long long>(kLines), rounds);

  std::vector<double> snapshotMs, snapshotTaken, bufferLoads, loads, editorNear, editorJumps, nearHits, firstHits, furtherHits, stalls, snapshotMb, searchMs;
  for (int round = 0; round < rounds; ++round) {
    {  // the editor's own load: the file in an editor view, shown at the line
      CTextBuffer buffer;
      QElapsedTimer timer;
      timer.start();
      if (!buffer.LoadText(path, kLineEndDetect)) return 1;
      // The timer runs on after this reading, so the figure in loads includes the buffer load.
      bufferLoads.push_back(timer.nsecsElapsed() / 1e6);
      CTextEditView view;
      view.resize(800, 600);
      view.logic().ChooseSyntax(path);
      view.AttachBuffer(&buffer);
      view.show();
      view.logic().Bookmarks().GoToLine(500000);
      // repaint() paints before it returns, which puts the drawing inside the measured time;
      // processEvents() then handles what was queued.
      view.viewport()->repaint();
      QApplication::processEvents();
      loads.push_back(timer.nsecsElapsed() / 1e6);
      timer.restart();
      view.logic().Bookmarks().GoToLine(500100);
      view.viewport()->repaint();
      QApplication::processEvents();
      editorNear.push_back(timer.nsecsElapsed() / 1e6);
      timer.restart();
      view.logic().Bookmarks().GoToLine(999999);
      view.viewport()->repaint();
      QApplication::processEvents();
      editorJumps.push_back(timer.nsecsElapsed() / 1e6);
      // The view lets go of the buffer while both still exist.
      view.AttachBuffer(nullptr);
    }
    CQuillmarshApp app;
    CommandLine commandLine;
    commandLine.iniPath = dir.filePath(QStringLiteral("Quillmarsh.ini")).toStdString();
    if (!app.InitInstance(commandLine)) return 1;
    CDocManager& docs = *app.documents();
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray name("big.txt");

    QElapsedTimer timer;
    timer.start();
    docs.OpenHit(folder, name, 500000, qm::kNoResultId);
    QApplication::processEvents();
    firstHits.push_back(timer.nsecsElapsed() / 1e6);
    if (!docs.activeView() || docs.activeView()->logic().Sel().Caret().y != 499999) return 1;

    timer.restart();
    docs.OpenHit(folder, name, 500100, qm::kNoResultId);
    QApplication::processEvents();
    nearHits.push_back(timer.nsecsElapsed() / 1e6);
    timer.restart();
    docs.OpenHit(folder, name, 999999, qm::kNoResultId);
    QApplication::processEvents();
    furtherHits.push_back(timer.nsecsElapsed() / 1e6);

    // A search of the open documents for a text that is on no line: every line is read.
    SearchCondition& condition = app.condition();
    AddToHistory(condition.Strings, "no such text anywhere", true);
    condition.Sphere = kScopeOpenDocuments;
    if (!BuildSearchPattern(condition)) return 1;
    {  // the snapshot alone, as the search takes it on this thread
      // The job ends with this block, before the search takes its own memory baseline.
      SearchJob job;
      job.condition = &condition;
      const long rssBefore = ResidentKb();
      timer.restart();
      docs.FillSearchDocuments(job);
      snapshotMs.push_back(timer.nsecsElapsed() / 1e6);
      snapshotTaken.push_back((ResidentKb() - rssBefore) / 1024.0);
    }
    const long before = ResidentKb();
    CMainFrame* frame = app.mainFrame();
    timer.restart();
    frame->StartSearch();
    // Starting from the baseline keeps the difference from going negative. The peak is sampled
    // each time the wait loop tests for the end, so a shorter rise between two tests is missed.
    long peak = before;
    stalls.push_back(LongestStallMs([&] {
      peak = std::max(peak, ResidentKb());
      return frame->searchPhase() == SearchPhase::Idle;
    }));
    searchMs.push_back(timer.nsecsElapsed() / 1e6);
    snapshotMb.push_back((peak - before) / 1024.0);
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
      if (auto* view = window->findChild<CQuillmarshView*>()) view->document().SetModified(false);
    }
    app.ExitInstance();
  }
  const double load = Median(loads);
  const double first = Median(firstHits);
  std::printf("buffer load alone:        %8.1f ms\n", Median(bufferLoads));
  std::printf("editor's own load:        %8.1f ms  (buffer, view, shown at line 500 000)\n", load);
  // With a first hit of 600 ms and a load of 500 ms the ratio reads 1.20. The goals are only
  // printed: missing one does not change the exit code.
  std::printf("first hit of the file:    %8.1f ms  (%.2f x the editor's load; goal <= 1.2)\n", first, first / load);
  std::printf("further hit, 100 lines on: %6.2f ms  (the editor's own go-to-line: %.2f ms; goal < 16)\n",
              Median(nearHits), Median(editorNear));
  std::printf("further hit, 500 000 on:  %8.2f ms  (the editor's own go-to-line: %.2f ms)\n", Median(furtherHits),
              Median(editorJumps));
  std::printf("snapshot of the document:  %7.2f ms on the window's thread, %.1f MB (a view per line; the text is shared)\n",
              Median(snapshotMs), Median(snapshotTaken));
  std::printf("open-document search:     %8.1f ms, longest stall %.1f ms (goal < 50), memory added %.1f MB\n",
              Median(searchMs), Median(stalls), Median(snapshotMb));
  return 0;
}
