/*
 * Turns a finished search into an offer to rewrite the lines it hit, then does the rewriting, or
 * its undoing, on one worker thread. SearchStarting, Arm and SearchEnded move armed_ and offered_
 * along in that order, and offered_ opens both the preview and Replace. Replace and Undo meet in
 * RunInBackground; the worker leaves its report in result_ under mutex_ and posts Finish, which
 * joins the thread and sends the signals. A joinable worker_ is what counts as running, so the
 * buttons stay off until Finish has come.
 */
#include "ui/replace/replace_bar.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/common/qt_text.h"
#include "ui/result_pane/page_search_result.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr size_t kNamedFiles = 10;

// The first files to be replaced with their lines, one a line, and how many more there are.
QString FileListText(const std::vector<ReplaceTarget>& targets) {
  QStringList lines;
  for (size_t i = 0; i < targets.size() && i < kNamedFiles; ++i) {
    lines << QmText::tr("%1：%2 行").arg(FromCodePage(targets[i].path)).arg(targets[i].hits.size());
  }
  // With 12 targets the loop names the first 10 and this line says 2 more; with exactly 10 nothing
  // is added.
  if (targets.size() > kNamedFiles) lines << QmText::tr("…ほか %1 個のファイル").arg(targets.size() - kNamedFiles);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

CReplaceBar::CReplaceBar(const SearchResultStore& store, CPageSearchResult* page, QWidget* parent)
    : QWidget(parent), store_(store), page_(page) {
  setObjectName(U("replace_bar"));
  what_ = new QLabel(this);
  before_ = new QLabel(this);
  after_ = new QLabel(this);
  for (QLabel* label : {what_, before_, after_}) {
    // The labels show searched text and lines of files, so markup in them has to appear as it is
    // written.
    label->setTextFormat(Qt::PlainText);
    // Ignored keeps the text's width out of the layout: a very long line is cut off at the label's
    // edge instead of widening the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  replace_ = new QPushButton(QmText::tr("置換"), this);
  undoButton_ = new QPushButton(QmText::tr("元に戻す"), this);
  auto* lines = new QVBoxLayout;
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(0);
  lines->addWidget(what_);
  lines->addWidget(before_);
  lines->addWidget(after_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addLayout(lines, 1);
  layout->addWidget(replace_, 0, Qt::AlignTop);
  layout->addWidget(undoButton_, 0, Qt::AlignTop);
  connect(replace_, &QPushButton::clicked, this, &CReplaceBar::Replace);
  connect(undoButton_, &QPushButton::clicked, this, &CReplaceBar::Undo);
  // Tied to the selection model the list has at this moment, so the page must have given its list
  // the model before the bar is made.
  connect(page_->list()->selectionModel(), &QItemSelectionModel::currentChanged, this, &CReplaceBar::ShowPreview);
  // The model resets its selection model when it is emptied; the preview follows the rows anyway.
  connect(page_->model(), &QAbstractItemModel::modelReset, this, &CReplaceBar::ShowPreview);
  UpdateButtons();
  hide();
}

// Waits for the work under way, since the worker uses undo_, mutex_ and result_ of this object. A
// Finish still queued then goes with the bar, and no signal follows.
CReplaceBar::~CReplaceBar() {
  if (worker_.joinable()) worker_.join();
}

// Has to come after SearchStarting, which would take armed_ away again. Nothing can be replaced
// yet: offered_ waits for SearchEnded.
void CReplaceBar::Arm(const SearchCondition& condition, const Replacement& replacement,
                      const std::string& replacementText, timespec searchStart, std::string baseFolder) {
  condition_ = condition;
  replacement_ = replacement;
  searchStart_ = searchStart;
  baseFolder_ = std::move(baseFolder);
  armed_ = true;
  offered_ = false;
  const std::string& searched = condition.Strings.empty() ? std::string() : condition.Strings.front();
  // Both texts go through one arg call, so a %2 inside the searched text is not taken for the
  // second place.
  what_->setText(QmText::tr("置換：%1 → %2").arg(FromCodePage(searched), FromCodePage(replacementText)));
  ShowPreview();
  UpdateButtons();
}

void CReplaceBar::SearchStarting() {
  armed_ = false;
  offered_ = false;
  ShowPreview();
  UpdateButtons();
}

void CReplaceBar::SearchEnded(bool completed) {
  // A search that was broken off may lack hits, so it offers nothing; nor does one that Arm did
  // not announce.
  offered_ = armed_ && completed;
  if (offered_ || !undo_.empty()) show();
  ShowPreview();
  UpdateButtons();
}

bool CReplaceBar::CanReplace() const { return offered_ && !IsRunning(); }

// Can hide the bar but not show it; that is left to SearchEnded.
void CReplaceBar::UpdateButtons() {
  replace_->setEnabled(CanReplace());
  undoButton_->setEnabled(CanUndo());
  what_->setVisible(armed_);
  if (!armed_ && undo_.empty() && !IsRunning()) hide();
}

void CReplaceBar::ApplyFont(const QFont& font) {
  before_->setFont(font);
  after_->setFont(font);
}

QString CReplaceBar::previewBefore() const { return before_->text(); }
QString CReplaceBar::previewAfter() const { return after_->text(); }

void CReplaceBar::ShowPreview() {
  std::optional<std::string> text;
  if (offered_ && condition_ && replacement_) {
    const QModelIndex current = page_->list()->currentIndex();
    if (current.isValid()) {
      const RowTarget row = page_->model()->Target(current.row());
      const int32_t line = row.line - 1;
      text = store_.read([&](const std::vector<FileResult>& entries) -> std::optional<std::string> {
        // The last entry with this folder and name decides. The break below keeps an earlier one
        // from lending its text, even when the last has no hit on the line.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
          if (entry->name != row.name || entry->folder != row.folder) continue;
          for (const auto& hit : entry->hits) {
            // Copied, because the text is used after the store's read has ended.
            if (hit.line == line) return std::string(hit.text);
          }
          break;
        }
        return std::nullopt;
      });
    }
  }
  if (!text) {
    before_->clear();
    after_->clear();
    before_->setVisible(false);
    after_->setVisible(false);
    return;
  }
  before_->setText(QmText::tr("前：") + FromCodePage(*text));
  after_->setText(QmText::tr("後：") + FromCodePage(PreviewReplacement(*condition_, *replacement_, *text)));
  before_->setVisible(true);
  after_->setVisible(true);
}

void CReplaceBar::Replace() {
  if (!CanReplace()) return;
  std::vector<ReplaceTarget> targets = ReplaceTargets(store_, baseFolder_);
  size_t lines = 0;
  for (const ReplaceTarget& target : targets) lines += target.hits.size();
  QMessageBox ask(QMessageBox::Question, U("Quillmarsh"),
                  QmText::tr("%1 個のファイルの %2 行を置換します。よろしいですか？").arg(targets.size()).arg(lines),
                  QMessageBox::Yes | QMessageBox::No, this);
  ask.setObjectName(U("replaceQuestion"));
  ask.setInformativeText(FileListText(targets));
  ask.setDefaultButton(QMessageBox::No);
  const int answer = ask.exec();
  // No window manager need give the focus back after the box.
  window()->activateWindow();
  replace_->setFocus();
  if (answer != QMessageBox::Yes) return;

  offered_ = false;  // the results no longer tell what the files hold
  // Open documents take their replacement in their buffers, here on the window's thread.
  ReplaceReport early;
  // Each target ends in just one of two lists, so no file is replaced twice: of 5 targets with 2
  // taken by documents_, those 2 leave their reports in early and the other 3 go on to the worker.
  if (documents_ != nullptr) {
    LineReplacer replacer(*condition_, *replacement_);
    std::vector<ReplaceTarget> files;
    for (ReplaceTarget& target : targets) {
      FileReplaceReport report;
      report.path = target.path;
      // A member's window shows it, read-only: left to ReplaceInFiles, which leaves it alone.
      if (!target.inside && documents_->ReplaceInDocument(target, replacer, report)) {
        early.files.push_back(std::move(report));
      } else {
        files.push_back(std::move(target));
      }
    }
    targets = std::move(files);
  }
  undo_.Clear();  // a new replace: the last one can no longer be undone
  // The worker gets copies of its own, as an Arm for the next search may overwrite condition_ and
  // replacement_ while files are still being written.
  auto condition = std::make_shared<SearchCondition>(*condition_);
  auto replacement = std::make_shared<Replacement>(*replacement_);
  ReplaceOptions options;
  options.backup = backupSource_ && backupSource_();
  options.searchStart = searchStart_;
  // Runs on the worker's thread. One delivery at most waits in the window's queue: if a, b and c
  // come before the window gets to it, newestPath_ ends as c and only c is emitted. The flag falls
  // under the same lock that takes the path, so a path set after that posts a new delivery.
  options.progress = [this](const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    newestPath_ = path;
    if (!progressPosted_) {
      progressPosted_ = true;
      QMetaObject::invokeMethod(this, [this] {
        std::string path;
        {
          std::lock_guard<std::mutex> guard(mutex_);
          path = newestPath_;
          progressPosted_ = false;
        }
        emit progress(FromCodePage(path));
      }, Qt::QueuedConnection);
    }
    return true;
  };
  RunInBackground(
      [this, targets = std::move(targets), condition, replacement, options] {
        return ReplaceInFiles(targets, *condition, *replacement, options, &undo_);
      },
      std::move(early), false);
}

void CReplaceBar::Undo() {
  if (!CanUndo()) return;
  RunInBackground([this] { return undo_.Undo(); }, {}, true);
}

// Needs worker_ to be free, as assigning to a joinable std::thread ends the program; Replace and
// Undo check this first. The reports in early, of files already done on the window's thread, go in
// front of those from work.
void CReplaceBar::RunInBackground(std::function<ReplaceReport()> work, ReplaceReport early, bool undo) {
  resultIsUndo_ = undo;
  worker_ = std::thread([this, work = std::move(work), early = std::move(early)]() mutable {
    ReplaceReport report = work();
    report.files.insert(report.files.begin(), std::make_move_iterator(early.files.begin()),
                        std::make_move_iterator(early.files.end()));
    {
      std::lock_guard<std::mutex> guard(mutex_);
      result_ = std::move(report);
    }
    // Posted last and queued, so that Finish runs on the window's thread and its join has next to
    // nothing to wait for.
    QMetaObject::invokeMethod(this, &CReplaceBar::Finish, Qt::QueuedConnection);
  });
  UpdateButtons();
  ShowPreview();
  emit runningChanged();
}

void CReplaceBar::Finish() {
  // The join is what makes IsRunning false, so it comes before UpdateButtons and before
  // runningChanged, whose listeners may ask for it.
  if (worker_.joinable()) worker_.join();
  ReplaceReport report;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    report = std::move(result_);
  }
  const std::string summary = resultIsUndo_ ? ReplaceUndo::SummaryText(report) : report.SummaryText();
  // Paths are code-page bytes, the reasons our own texts.
  QList<SkippedFile> skipped;
  for (const FileReplaceReport& file : report.files) {
    if (file.outcome == ReplaceOutcome::Skipped || file.outcome == ReplaceOutcome::Failed) {
      skipped.push_back({FromCodePage(file.path), QString::fromStdString(file.reason)});
    }
  }
  UpdateButtons();
  emit runningChanged();
  emit finished(QString::fromStdString(summary), skipped);
}

}  // namespace qm
