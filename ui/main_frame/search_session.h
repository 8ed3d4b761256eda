// The main window's search: starts the worker, pauses, resumes and stops it, turns what its sink
// hands over into typed signals, and sums up its end. One search at a time; documents and plug-ins
// start theirs through it as the user's commands do.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "engine/result_store.h"
#include "engine/search_condition.h"
#include "engine/search_job.h"
#include "engine/search_thread.h"
#include "ui/main_frame/frame_search_sink.h"

namespace qm {

// Search states as the window sees them.
enum class SearchPhase { Idle, Running, Paused, Stopping };

class SearchSession final : public QObject {
  Q_OBJECT

 public:
  // userCondition: the application-wide condition a user's search runs with.
  explicit SearchSession(SearchCondition& userCondition, QObject* parent = nullptr);
  ~SearchSession() override;

  // Fills the job's open documents when a search starts (the editor windows' lines as they are).
  void SetDocumentSource(std::function<void(SearchJob&)> source) { documentSource_ = std::move(source); }

  // Hooks are handed to the worker unchanged; a user's search has none. Refused while a search runs.
  void Start(SearchHooks hooks = {}, bool usePluginCondition = false);
  // Threads that read files in the searches started from now on (0: one per core).
  void SetThreads(int32_t threads) { job_.threads = threads; }
  // Holds the worker; the elapsed time stands still until Resume.
  void Pause();
  void Resume();
  void Stop();
  // Stops the worker and waits for it; nothing of that search is delivered afterwards.
  void StopAndWait();

  // From Start until its end has been delivered; the worker starts once the old results are
  // freed, which another thread does so that a million of them never hold up the window.
  bool IsActive() const { return worker_ != nullptr || starting_; }
  SearchPhase phase() const;
  // The newest path the search reported (empty from Start until the first).
  const QString& path() const { return path_; }
  // The condition of the search that runs or ran last.
  const SearchCondition* condition() const { return job_.condition; }

  SearchResultStore& store() { return store_; }
  SearchCondition& pluginCondition() { return pluginCondition_; }
  // The plug-in command chosen last (0: none); a user's search clears it, a plug-in's request
  // keeps it, so that its plug-in hears of the end.
  int lastPluginCommand() const { return lastPluginCommand_; }
  void setLastPluginCommand(int id) { lastPluginCommand_ = id; }
  // Where the worker reports; a plug-in's progress reports take the same way.
  SearchSink& progressSink() { return *sink_; }

  // Milliseconds of a steady clock: the elapsed time of a search is read from it. The system's
  // by default; a test sets its own and turns the clock's hand itself with Tick().
  using Clock = std::function<uint32_t()>;
  void SetClock(Clock clock) { now_ = std::move(clock); }
  // What every 300 ms of a running search does: the elapsed time and the spinner, held while paused.
  void Tick();

 signals:
  // Start: the views must let go of the old results now, before another thread frees them.
  void starting();
  // At the start of a search that reads lines: the search text as the user typed it, with the
  // switches that change what it matches.
  void patternChanged(const QString& pattern);
  // The path being read (only the newest one is delivered).
  void pathChanged(const QString& path);
  // One finished file: its entry's hits from firstNewHit on are new; delivered in batches that
  // keep the window answering.
  void fileFinished(qm::ResultId id, size_t firstNewHit);
  // Every tick of the clock while a search is active: the elapsed time with a spinner.
  void clockTicked(const QString& text);
  // The worker could not be made or started; the search is over.
  void failed(const QString& message);
  // Whether a search is active, paused or stopping changed.
  void stateChanged();
  // The end: the store is pruned to the files with hits; the summary (which names the folders of
  // the list that were missing or could not be read) and the elapsed-time text.
  void ended(int32_t endFlags, const QString& summary, const QString& elapsed);

 private:
  void OnSinkWake();
  void DeliverFiles();
  void LaunchWorker();
  void EndOfSearch(int32_t endFlags);
  // Seconds since the start, without the time spent paused.
  int32_t ElapsedSeconds() const;

  SearchCondition& userCondition_;
  SearchCondition pluginCondition_;
  SearchResultStore store_;
  SearchJob job_;
  std::function<void(SearchJob&)> documentSource_;
  std::unique_ptr<FrameSearchSink> sink_;
  std::unique_ptr<SearchThread> worker_;
  std::thread clearer_;    // frees the last search's results, then the worker starts
  bool starting_ = false;  // the clearer runs; pause and stop are remembered for the worker
  bool paused_ = false;
  bool stopping_ = false;
  int lastPluginCommand_ = 0;
  QString path_;
  Clock now_;
  uint32_t startTick_ = 0;
  uint32_t pausedTick_ = 0;  // when the pause began
  uint32_t pausedMs_ = 0;    // time spent paused before it
  QTimer clock_;
  int spinnerStep_ = 0;
  // Finished files taken from the sink and not yet delivered.
  std::deque<FileDelivery> deliveries_;
  // Folders of the list the worker could not enter, in the list's order.
  std::vector<SkippedFolder> skippedFolders_;
  bool endPending_ = false;
  int32_t pendingEndFlags_ = 0;
  bool deliverPosted_ = false;
};

}  // namespace qm
