// One search through the main window, timed from the search command to the summary, while a
// fast timer measures how long the window's event loop goes without answering.
//
//   window_bench [--runs N] [--threads N] [--match-case] [--masks LIST] TEXT FOLDER
//
// Prints per run: the wall time, the rows in the result list, the summary, the longest gap
// between two timer ticks (the longest the window did not answer) and how many gaps exceeded
// 100 ms; then the resident memory of the process idle (before the first search) and after the
// last, against the goal: idle + twice the bytes of the hit lines' text + 16 bytes a row (and,
// before the benchmark trims the heap itself, as the window left it).
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/quillmarsh_app.h"
#include "engine/matcher.h"
#include "engine/file_filter.h"
#include "ui/commands/command_ids.h"
#include "ui/main_frame/main_frame.h"
#include "ui/result_pane/page_search_result.h"

namespace {

// VmRSS of this process in bytes.
long long ResidentBytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long long kb = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1) break;
  std::fclose(status);
  return kb * 1024;
}

struct Options {
  int runs = 3;
  int threads = -1;  // the setting's
  bool matchCase = false;
  std::string masks;
  std::string text;
  std::string folder;
};

bool Parse(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--threads" && i + 1 < argc) {
      options.threads = std::max(0, std::atoi(argv[++i]));
    } else if (argument == "--match-case") {
      options.matchCase = true;
    } else if (argument == "--masks" && i + 1 < argc) {
      options.masks = argv[++i];
    } else if (!argument.empty() && argument[0] == '-') {
      return false;
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) return false;
  options.text = positional[0];
  options.folder = QDir(QString::fromStdString(positional[1])).absolutePath().toStdString();
  return true;
}

struct RunResult {
  qint64 wallMs = 0;
  int rows = 0;
  qint64 longestGapMs = 0;
  int gapsOver100 = 0;
  std::string summary;
};

RunResult RunOnce(qm::CMainFrame& frame) {
  RunResult result;
  QElapsedTimer wall;
  QElapsedTimer sinceTick;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 gap = sinceTick.restart();
    result.longestGapMs = std::max(result.longestGapMs, gap);
    if (gap > 100) ++result.gapsOver100;
  });
  QEventLoop loop;
  QObject::connect(&frame, &qm::CMainFrame::searchEnded, &loop, &QEventLoop::quit);
  sinceTick.start();
  ticker.start();
  wall.start();
  frame.RunCommand(qm::ID_SEARCH_AGAIN);  // F5
  loop.exec();
  result.wallMs = wall.elapsed();
  ticker.stop();
  // The gap up to the end counts too.
  result.longestGapMs = std::max(result.longestGapMs, sinceTick.elapsed());
  result.rows = frame.bars().resultPage()->model()->rowCount();
  result.summary = frame.statusPanes().paneText(1).toStdString();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: window_bench [--runs N] [--threads N] [--match-case] [--masks LIST] TEXT FOLDER\n");
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QTemporaryDir settingsFolder;
  qm::CQuillmarshApp app;
  qm::CommandLine commandLine;
  commandLine.iniPath = settingsFolder.filePath(QStringLiteral("Quillmarsh.ini")).toStdString();
  if (!app.InitInstance(commandLine)) return 1;

  qm::SearchCondition& condition = app.condition();
  condition.MachCase = options.matchCase ? 1 : 0;
  condition.SetFolders(options.folder);
  if (!condition.SetMasks(options.masks).ok || !condition.SetSearchText(options.text).ok) {
    std::fprintf(stderr, "window_bench: the text or the masks do not compile\n");
    return 2;
  }
  qm::CMainFrame& frame = *app.mainFrame();
  if (options.threads >= 0) frame.searchSession().SetThreads(options.threads);
  QCoreApplication::processEvents();
  malloc_trim(0);
  const long long idle = ResidentBytes();

  std::vector<qint64> times;
  qint64 worstGap = 0;
  int worstOver = 0;
  for (int run = 0; run < options.runs; ++run) {
    const RunResult result = RunOnce(frame);
    std::printf("run %d: %lld ms, %d rows, longest event-loop gap %lld ms, gaps over 100 ms: %d, %s\n", run + 1,
                static_cast<long long>(result.wallMs), result.rows, static_cast<long long>(result.longestGapMs),
                result.gapsOver100, result.summary.c_str());
    std::fflush(stdout);
    times.push_back(result.wallMs);
    worstGap = std::max(worstGap, result.longestGapMs);
    worstOver += result.gapsOver100;
  }
  // What the results hold: the text of every hit line, and the rows of the list.
  long long textBytes = 0;
  frame.store().read([&](const std::vector<qm::FileResult>& entries) {
    for (const qm::FileResult& entry : entries) textBytes += static_cast<long long>(entry.hits.textBytes());
  });
  const long long asLeft = ResidentBytes();  // as the window leaves it
  malloc_trim(0);  // what the search freed goes back, as it would in time
  const long long after = ResidentBytes();
  const long long rows = frame.bars().resultPage()->model()->rowCount();
  const long long goal = idle + 2 * textBytes + 16 * rows;
  const double mb = 1024.0 * 1024.0;
  std::printf("memory: idle %.1f MB, after the search %.1f MB (%.0f bytes a row beyond idle); %lld rows, hit text "
              "%.1f MB; goal at most %.1f MB: %s\n",
              idle / mb, after / mb, rows > 0 ? static_cast<double>(after - idle) / static_cast<double>(rows) : 0.0,
              rows, textBytes / mb, goal / mb, after <= goal ? "met" : "NOT met");
  std::printf("memory as the window left it after %d searches, before the benchmark's own trim: %.1f MB\n",
              options.runs, asLeft / mb);
  // Where it lies: in use by the program, or free but held by the heaps (fragmentation).
  const struct mallinfo2 heap = mallinfo2();
  std::printf("heap after the trim: %.1f MB in use (%.1f MB of it in blocks of their own), %.1f MB free in the heaps\n",
              static_cast<double>(heap.uordblks + heap.hblkhd) / mb, static_cast<double>(heap.hblkhd) / mb,
              static_cast<double>(heap.fordblks) / mb);
  std::sort(times.begin(), times.end());
  std::printf("median %lld ms; longest event-loop gap of all runs %lld ms; gaps over 100 ms: %d\n",
              static_cast<long long>(times[times.size() / 2]), static_cast<long long>(worstGap), worstOver);
  app.ExitInstance();
  return 0;
}
