// The preview bar on a 100 MB file: see run.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_text.h"
#include "engine/result_store.h"
#include "ui/preview/preview_pane.h"

namespace {

// Times how soon a preview pane shows rows of a million-line file, and how long the event loop
// stalls at the first showing. The main function writes a big and a small file, enters hits for
// the big one in a result store and builds the pane on that store. Each showing then goes through
// one helper, which asks for a row and runs the event loop until the pane signals it.
constexpr int64_t kLines = 1000000;

// Waits for the pane to show a row, and measures the longest gap between 1 ms timer ticks
// meanwhile: how long the event loop stalled.
struct Shown {
  double ms = 0;
  double longestStall = 0;
};

Shown ShowAndWait(qm::CPreviewPane& pane, const std::string& folder, const std::string& name, int32_t line, qm::ResultId id) {
  bool done = false;
  // Connected before ShowRow, so that a signal sent during that call is not missed; the wait below
  // ends on nothing else.
  const auto connection = QObject::connect(&pane, &qm::CPreviewPane::rowShown, [&] { done = true; });
  QElapsedTimer clock, gap;
  Shown shown;
  QTimer tick;
  tick.setInterval(1);
  // A blocked event loop delays the tick, so the gap grows with it: 40 ms without events give
  // about 40 here.
  QObject::connect(&tick, &QTimer::timeout, [&] {
    shown.longestStall = std::max(shown.longestStall, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  clock.start();
  gap.start();
  tick.start();
  pane.ShowRow(folder, name, line, id);
  while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  pane.view()->viewport()->repaint();  // the line as the user sees it
  shown.ms = clock.nsecsElapsed() / 1e6;
  QApplication::processEvents();  // the tick after the showing counts its stall too
  tick.stop();
  // The pane outlives this call and the lambda writes to a local flag, so a connection left in
  // place would write to a dead variable at the next showing.
  QObject::disconnect(connection);
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  if (!qm::bench::MakeBenchFile(folder + "/big.txt", kLines) || !qm::bench::MakeBenchFile(folder + "/other.txt", 1000)) {
    std::fprintf(stderr, "cannot write the files\n");
    return 1;
  }
  // The hits of the search, as the store holds them: every thousandth line, "value" marked.
  qm::SearchResultStore store;
  const int32_t bigIndex = store.findOrAddByPath("big.txt", folder, true);
  const qm::ResultId big = store.idAt(bigIndex);
  std::vector<qm::LineHit> hits;
  for (int64_t i = 0; i < kLines; i += 1000) {
    std::string text = std::to_string(1000000 + i);
    text += " int value = buffer.count(x) + 0x1F; if (value) { return \"text\"; } while (line) next(line); more words to the end";
    // The number has seven digits for every i, so "value" starts at 7 + 5 = 12, where the mark
    // {12, 5} expects it. The text is longer than 98 characters and is cut here, well behind the
    // mark.
    text.resize(98, '.');
    hits.push_back({static_cast<int32_t>(i), text, {{12, 5}}});
  }
  store.appendHits(bigIndex, std::move(hits));
  const qm::ResultId other = store.idAt(store.findOrAddByPath("other.txt", folder, true));

  qm::CPreviewPane pane(store);
  pane.resize(900, 600);
  pane.show();
  QApplication::processEvents();

  const Shown first = ShowAndWait(pane, folder, "big.txt", 1, big);
  std::printf("first showing of the 100 MB file: %.0f ms, longest stall of the event loop meanwhile: %.1f ms\n", first.ms,
              first.longestStall);
  std::vector<double> within, back;
  for (int r = 0; r < rounds; ++r) {
    for (int32_t line : {500001, 999001, 1001, 250001}) within.push_back(ShowAndWait(pane, folder, "big.txt", line, big).ms);
    // Its time is dropped: it only takes the pane off the big file, so that the next showing is a
    // return to it.
    ShowAndWait(pane, folder, "other.txt", 10, other);
    back.push_back(ShowAndWait(pane, folder, "big.txt", 700001, big).ms);
  }
  std::sort(within.begin(), within.end());
  std::sort(back.begin(), back.end());
  std::printf("another row of the file: median %.2f ms, longest %.2f ms (%zu rows)\n", within[within.size() / 2],
              within.back(), within.size());
  std::printf("back to the file from another: median %.2f ms, longest %.2f ms (%zu times)\n", back[back.size() / 2],
              back.back(), back.size());
  return 0;
}
