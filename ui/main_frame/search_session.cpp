#include "ui/main_frame/search_session.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QStringList>
#include <chrono>
#include <new>
#include <system_error>

#include "engine/search_summary.h"
#include "platform/text_util.h"
#include "platform/file_system.h"
#include "platform/memory.h"
#include "ui/common/qt_text.h"
#include "ui/common/ui_text.h"
#include "ui/main_frame/plugin_messages.h"

namespace qm {

namespace {

constexpr int kClockMs = 300;
// Time spent handing finished files over before the window looks at its other events again:
// keeps it answering while a search finds a million lines.
constexpr int kDeliverBudgetMs = 15;

uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The search text with the switches that change what it matches, in short words: the pane is narrow.
QString DescribedSearchText(const QString& text, const SearchCondition* condition) {
  QStringList switches;
  if (condition) {
    if (condition->MachCase) switches << QmText::tr("大/小区別");
    if (condition->WholeWord) switches << QmText::tr("単語");
    if (condition->RegEx) switches << QmText::tr("正規表現");
  }
  return switches.isEmpty() ? text : QmText::tr("%1（%2）").arg(text, switches.join(QmText::tr("、")));
}

}  // namespace

SearchSession::SearchSession(SearchCondition& userCondition, QObject* parent)
    : QObject(parent), userCondition_(userCondition), now_(SteadyMilliseconds) {
  sink_ = std::make_unique<FrameSearchSink>(this, store_, [this] { OnSinkWake(); });
  connect(&clock_, &QTimer::timeout, this, &SearchSession::Tick);
  clock_.start(kClockMs);
}

SearchSession::~SearchSession() {
  // Destroyed without a stop (a test, an early exit): still never leaves a worker behind.
  StopAndWait();
}

SearchPhase SearchSession::phase() const {
  if (!IsActive()) return SearchPhase::Idle;
  if (stopping_) return SearchPhase::Stopping;
  return paused_ ? SearchPhase::Paused : SearchPhase::Running;
}

void SearchSession::Start(SearchHooks hooks, bool usePluginCondition) {
  if (IsActive()) return;  // never a second search while one runs
  if (!usePluginCondition) lastPluginCommand_ = 0;
  path_.clear();
  sink_->Discard();
  deliveries_.clear();
  skippedFolders_.clear();
  endPending_ = false;
  emit starting();

  job_.condition = usePluginCondition ? &pluginCondition_ : &userCondition_;
  job_.store = &store_;
  job_.sink = sink_.get();
  job_.openDocuments.clear();
  job_.activeDocument.reset();
  if (documentSource_) documentSource_(job_);
  job_.hooks = hooks;
  job_.baseFolder = HomeFolder();
  paused_ = false;
  stopping_ = false;
  startTick_ = now_();
  pausedMs_ = 0;

  // The rows are gone already; the results they showed are freed away from this thread.
  starting_ = true;
  try {
    clearer_ = std::thread([this] {
      store_.clear();
      ReturnFreeMemory();  // or every search would leave the last one's results resident
      QMetaObject::invokeMethod(this, &SearchSession::LaunchWorker, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    store_.clear();
    LaunchWorker();
    return;
  }
  emit stateChanged();
}

void SearchSession::LaunchWorker() {
  if (clearer_.joinable()) clearer_.join();
  if (!starting_) return;  // stopped and waited for meanwhile (the window closed)
  starting_ = false;
  if (stopping_) {  // stopped before the worker could start
    EndOfSearch(kEndCancelled);
    return;
  }
  std::unique_ptr<SearchThread> worker;
  try {
    worker = std::make_unique<SearchThread>(job_);
  } catch (const std::bad_alloc&) {
    paused_ = false;
    emit failed(QmText::tr("スレッド生成失敗"));
    emit stateChanged();
    return;
  }
  if (paused_) worker->Pause();  // paused before it started: held at its first pause point
  if (!worker->Start()) {
    paused_ = false;
    emit failed(QmText::tr("スレッド開始できません"));
    emit stateChanged();
    return;
  }
  worker_ = std::move(worker);
  emit stateChanged();
}

void SearchSession::Pause() {
  if (!IsActive() || paused_) return;
  if (worker_) worker_->Pause();
  paused_ = true;
  pausedTick_ = now_();
  emit stateChanged();
}

void SearchSession::Resume() {
  if (!paused_) return;
  if (worker_) worker_->Resume();
  paused_ = false;
  pausedMs_ += now_() - pausedTick_;
  emit stateChanged();
}

void SearchSession::Stop() {
  if (!IsActive()) return;
  if (paused_) {
    if (worker_) worker_->Resume();
    paused_ = false;
    pausedMs_ += now_() - pausedTick_;
  }
  if (worker_) worker_->RequestStop();
  stopping_ = true;
  emit stateChanged();
}

void SearchSession::StopAndWait() {
  if (clearer_.joinable()) clearer_.join();
  starting_ = false;
  if (worker_) {
    // The worker never waits for this thread, so joining it here cannot deadlock: a plug-in hook
    // that sends to the window meanwhile is answered at once.
    ClosePluginMessages();
    worker_->RequestStop();
    worker_->Join();
    worker_.reset();
    OpenPluginMessages();
  }
  sink_->Discard();
  deliveries_.clear();
  endPending_ = false;
  paused_ = false;
  stopping_ = false;
}

void SearchSession::OnSinkWake() {
  SinkBatch batch = sink_->Take();
  if (batch.hasPattern) {
    emit patternChanged(DescribedSearchText(FromCodePage(batch.pattern), IsActive() ? job_.condition : nullptr));
  }
  if (batch.hasPath) {
    path_ = FromCodePage(batch.path);
    emit pathChanged(path_);
  }
  deliveries_.insert(deliveries_.end(), batch.files.begin(), batch.files.end());
  skippedFolders_.insert(skippedFolders_.end(), batch.skippedFolders.begin(), batch.skippedFolders.end());
  if (batch.hasEnd) {
    endPending_ = true;
    pendingEndFlags_ = batch.endFlags;
  }
  DeliverFiles();
}

void SearchSession::DeliverFiles() {
  deliverPosted_ = false;
  QElapsedTimer clock;
  clock.start();
  while (!deliveries_.empty()) {
    const FileDelivery file = deliveries_.front();
    deliveries_.pop_front();
    emit fileFinished(file.id, file.firstNewHit);
    if (clock.elapsed() >= kDeliverBudgetMs) break;
  }
  if (!deliveries_.empty()) {
    if (!deliverPosted_) {
      deliverPosted_ = true;
      QMetaObject::invokeMethod(this, &SearchSession::DeliverFiles, Qt::QueuedConnection);
    }
    return;
  }
  if (endPending_) {
    endPending_ = false;
    // An end that is neither completed nor cancelled is no end.
    if (pendingEndFlags_ & (kEndCompleted | kEndCancelled)) EndOfSearch(pendingEndFlags_);
  }
}

void SearchSession::EndOfSearch(int32_t endFlags) {
  if (worker_) {
    worker_->Join();  // it has delivered its end: the thread is ending
    worker_.reset();
  }
  paused_ = false;
  stopping_ = false;
  const int32_t examined = store_.examined();
  const HitCounts found = store_.pruneAndCount();
  const bool fileList = job_.condition && job_.condition->FileList != 0;
  const int32_t seconds = ElapsedSeconds();
  // A typo in the folder list is told from an empty tree.
  std::string summary = SearchSummaryText(endFlags, fileList, examined, found, store_.skippedBinary());
  if (const std::string archives = ArchiveSummaryText(store_.archives(), store_.members()); !archives.empty())
    summary += " " + archives;
  if (const std::string skipped = SkippedFoldersText(skippedFolders_); !skipped.empty()) summary += " " + skipped;
  if (const std::string note = ShortfallSummaryText(sink_->shortfalls()); !note.empty()) summary += " " + note;
  emit ended(endFlags, QString::fromStdString(summary), QString::fromStdString(ElapsedPaneText(seconds)));
}

int32_t SearchSession::ElapsedSeconds() const {
  const uint32_t now = paused_ ? pausedTick_ : now_();
  return static_cast<int32_t>((now - startTick_ - pausedMs_) / 1000u);
}

void SearchSession::Tick() {
  if (!IsActive() || paused_) return;  // paused: the time and the spinner stand still
  const QString kSpinner = QmText::tr("―＼｜／");
  const std::string elapsed = ElapsedTimeText(ElapsedSeconds());
  const QString spinner = kSpinner.mid(spinnerStep_, 1);
  emit clockTicked(QmText::tr("時間： %1 %2").arg(QString::fromStdString(elapsed), spinner));
  spinnerStep_ = (spinnerStep_ + 1) % static_cast<int>(kSpinner.size());
}

}  // namespace qm
