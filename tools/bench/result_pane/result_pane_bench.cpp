// The result list with a million hit lines: filling it file by file (with the window showing it
// and its events handled as a search goes), sorting each kind of column, copying, filtering,
// scrolling.
//
//   result_pane_bench [--benchmark_filter=...]      (runs headless: QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/result_store.h"
#include "platform/text_util.h"
#include "ui/result_pane/page_search_result.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kHitsPerFile = 100;  // a million hit lines

const char* const kWords[] = {"value", "Result", "count", "index", "buffer", "size", "return", "if", "else",
                              "for",   "while",  "name",  "path",  "error",  "Text", "line", "hit",    "file"};

// The same store for every benchmark: kFiles files of kHitsPerFile lines of code-like text.
const qm::SearchResultStore& Store() {
  static const std::unique_ptr<qm::SearchResultStore> store = [] {
    auto s = std::make_unique<qm::SearchResultStore>();
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> word(0, std::size(kWords) - 1);
    for (int f = 0; f < kFiles; ++f) {
      const int32_t index = s->findOrAddByPath(qm::Format("file%05d.cpp", f), qm::Format("/src/module%03d", f % 300), true);
      std::vector<qm::LineHit> hits;
      int32_t line = 0;
      for (int h = 0; h < kHitsPerFile; ++h) {
        line += 1 + static_cast<int32_t>(random() % 20);
        std::string text = "    ";
        for (int w = 0; w < 8; ++w) {
          text += kWords[word(random)];
          text += w % 3 == 2 ? " = " : "_";
        }
        text += qm::Format("%u;", static_cast<unsigned>(random() % 100000));
        hits.push_back({line, std::move(text), {{4, 5}}});
      }
      s->appendHits(index, std::move(hits));
    }
    return s;
  }();
  return *store;
}

// Resident memory of the process in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void FillPage(qm::CPageSearchResult& page, bool handleEvents) {
  for (int32_t f = 0; f < kFiles; ++f) {
    page.model()->AppendFileResult(Store().idAt(f), 0);
    // The frame appends one file per delivery; the window repaints between deliveries.
    if (handleEvents && f % 10 == 0) QApplication::processEvents();
  }
  if (handleEvents) QApplication::processEvents();
}

// Appending a million rows with the list shown and the event loop running between files.
void BM_AppendShown(benchmark::State& state) {
  const qm::SearchResultStore& store = Store();
  for (auto _ : state) {
    qm::CPageSearchResult page(store);
    page.resize(1000, 600);
    page.show();
    FillPage(page, true);
    benchmark::DoNotOptimize(page.list()->model()->rowCount());
  }
  state.SetItemsProcessed(state.iterations() * kFiles * kHitsPerFile);
}
BENCHMARK(BM_AppendShown)->Unit(benchmark::kMillisecond)->Iterations(3);

// Appending a million rows to the model alone.
void BM_AppendModel(benchmark::State& state) {
  const qm::SearchResultStore& store = Store();
  double bytesPerRow = 0;
  for (auto _ : state) {
    const double before = ResidentBytes();
    qm::ResultRowModel model(store);
    for (int32_t f = 0; f < kFiles; ++f) model.AppendFileResult(store.idAt(f), 0);
    benchmark::DoNotOptimize(model.rowCount());
    // The first round shows the growth; later rounds reuse the memory the first one freed.
    bytesPerRow = std::max(bytesPerRow, (ResidentBytes() - before) / (kFiles * kHitsPerFile));
  }
  state.counters["bytes_per_row"] = bytesPerRow;
  state.SetItemsProcessed(state.iterations() * kFiles * kHitsPerFile);
}
BENCHMARK(BM_AppendModel)->Unit(benchmark::kMillisecond)->Iterations(3);

// One header click on a shown list of a million rows: folder (texts and empties), line number,
// line text (a million distinct texts).
void BM_SortColumn(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  qm::CPageSearchResult page(Store());
  page.resize(1000, 600);
  page.show();
  FillPage(page, false);
  QApplication::processEvents();
  for (auto _ : state) {
    page.SortByColumn(column);
    QApplication::processEvents();  // the repaint after the sort
  }
  state.SetItemsProcessed(state.iterations() * kFiles * kHitsPerFile);
}
BENCHMARK(BM_SortColumn)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(4);

// Select all and copy a million rows with all four columns.
void BM_SelectAllCopy(benchmark::State& state) {
  qm::CPageSearchResult page(Store());
  page.resize(1000, 600);
  page.show();
  FillPage(page, false);
  QApplication::processEvents();
  for (auto _ : state) {
    page.SelectAll();
    page.CopySelection();
  }
  state.SetItemsProcessed(state.iterations() * kFiles * kHitsPerFile);
}
BENCHMARK(BM_SelectAllCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

// Typing into the filter field over a million rows, and the repaint: a text of a few rows' lines,
// a folder that keeps 1/300 of the files, a word in most lines, and the field emptied again.
void BM_FilterTyped(benchmark::State& state) {
  static const char* const kTexts[] = {"14913;", "module123/", "count", ""};
  const char* text = kTexts[state.range(0)];
  qm::CPageSearchResult page(Store());
  page.resize(1000, 600);
  page.show();
  FillPage(page, false);
  QApplication::processEvents();
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    page.filterField()->setText(*text != 0 ? QString() : QStringLiteral("count"));
    QApplication::processEvents();
    state.ResumeTiming();
    page.filterField()->setText(QString::fromLatin1(text));
    QApplication::processEvents();  // the repaint
    shown = page.model()->rowCount();
  }
  state.counters["rows_shown"] = shown;
  state.SetLabel(*text != 0 ? text : "(emptied)");
}
BENCHMARK(BM_FilterTyped)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

// Scrolling a page down and repainting, anywhere in a million rows.
void BM_ScrollPage(benchmark::State& state) {
  qm::CPageSearchResult page(Store());
  page.resize(1000, 600);
  page.show();
  FillPage(page, false);
  QApplication::processEvents();
  QScrollBar* bar = page.list()->verticalScrollBar();
  std::mt19937 random(3);
  for (auto _ : state) {
    bar->setValue(static_cast<int>(random() % static_cast<unsigned>(bar->maximum())));
    page.list()->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Store();  // built once, outside the timings
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
