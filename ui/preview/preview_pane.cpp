/*
 * Shows the file behind the selected result row, with its hits marked. ShowRow at once presents a
 * file that is still loaded and unchanged; otherwise it notes the request in wanted_ and has
 * StartLoad read the file on a worker thread. One load runs at a time: when it finishes, a handler
 * in the window's thread puts the result into loaded_, then presents the newest request or starts
 * a load for it. loaded_ keeps buffers and their views together, most recently used first.
 */
#include "ui/preview/preview_pane.h"

#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "editor/model/syntax.h"
#include "editor/model/text_from_bytes.h"
#include "engine/archive_reader.h"
#include "ui/editor/match_marks.h"
#include "platform/text_util.h"
#include "platform/codepage.h"
#include "ui/common/qt_text.h"
#include "ui/common/ui_text.h"

namespace qm {
namespace {

// Files kept loaded: the one shown and the one before it, so that going back costs nothing.
constexpr size_t kKeptFiles = 2;

// Gives the time in nanoseconds, so that two saves within one second differ: 2 s and 5 ns become
// 2000000005. A missing file or anything but a regular file gives false and leaves both outputs
// untouched.
bool StatOf(const std::string& path, int64_t& size, int64_t& modified) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<int64_t>(st.st_size);
  modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

}  // namespace

CPreviewView::CPreviewView(const SearchResultStore& store, QWidget* parent) : CTextView(parent), store_(store) {}

// Needs the buffer attached first, since the marks are worked out against it; without a buffer or
// a known entry the view is left with no marks.
void CPreviewView::SetEntry(ResultId id) {
  std::vector<TextMark> marks;
  const CTextBuffer* buffer = logic().Buffer();
  if (id != kNoResultId && buffer != nullptr) {
    store_.read([&](const std::vector<FileResult>& entries) {
      const int32_t index = FindResult(entries, id);
      if (index >= 0) marks = MarksOfHits(entries[static_cast<size_t>(index)].hits, *buffer);
      return 0;
    });
  }
  matchMarks_.Assign(std::move(marks));
  viewport()->update();
}

void CPreviewView::DrawLineOverlay(QPainter& painter, const QRect& textRect, int32_t line) {
  DrawMatchMarks(painter, logic(), textRect, line, matchMarks_.OnLine(line));
}

CPreviewPane::CPreviewPane(const SearchResultStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      stack_(new QStackedWidget(this)),
      empty_(nullptr),
      view_(nullptr),
      title_(new QLabel(this)),
      note_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  title_->setObjectName(QStringLiteral("previewTitle"));
  title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note_->setObjectName(QStringLiteral("previewNote"));
  note_->hide();
  // This view without a buffer stays in the stack for good; Clear and Drop fall back to it.
  view_ = empty_ = MakeView();
  layout->addWidget(title_);
  layout->addWidget(note_);
  layout->addWidget(stack_, 1);
}

CPreviewPane::~CPreviewPane() {
  *alive_ = false;
  // The worker is not waited for: it holds its buffer and control through shared pointers and does
  // not touch the pane, so it may end after the pane is gone.
  if (loading_) loading_->control->RequestStop();
  while (!loaded_.empty()) Drop(loaded_.begin());
}

CPreviewView* CPreviewPane::MakeView() {
  auto* view = new CPreviewView(store_, stack_);
  view->setObjectName(QStringLiteral("previewView"));
  view->setFocusPolicy(Qt::ClickFocus);  // the list keeps the keyboard while the preview follows it
  view->SetViewFont(font_);
  stack_->addWidget(view);
  return view;
}

void CPreviewPane::SetViewFont(const QFont& font) {
  font_ = font;
  for (int i = 0; i < stack_->count(); ++i) static_cast<CPreviewView*>(stack_->widget(i))->SetViewFont(font);
}

// The order matters: the shown view gives way to the empty one, the view lets go of its buffer and
// is deleted, and only then does erase free that buffer.
void CPreviewPane::Drop(std::list<Loaded>::iterator it) {
  if (it->view != nullptr) {
    if (view_ == it->view) {
      view_ = empty_;
      stack_->setCurrentWidget(empty_);
    }
    it->view->AttachBuffer(nullptr);
    delete it->view;
  }
  loaded_.erase(it);
}

void CPreviewPane::Clear() {
  // A load still running goes on and its file is kept if it succeeds, but with no request left
  // nothing is shown for it.
  wanted_.reset();
  view_ = empty_;
  stack_->setCurrentWidget(empty_);
  title_->clear();
  note_->hide();
  shownPath_.clear();
  shownLine_ = 0;
}

CPreviewPane::Loaded* CPreviewPane::Find(const std::string& path) {
  for (auto it = loaded_.begin(); it != loaded_.end(); ++it) {
    if (it->path != path) continue;
    int64_t size = -1, modified = 0;
    if (!StatOf(it->file, size, modified) || size != it->size || modified != it->modified) {
      Drop(it);  // changed on disk: read again
      return nullptr;
    }
    // The back of the list is dropped first when the limit is passed, so a file in use moves to
    // the front; splice relinks the node without copying the buffer or the view.
    loaded_.splice(loaded_.begin(), loaded_, it);
    return &loaded_.front();
  }
  return nullptr;
}

void CPreviewPane::ShowRow(const std::string& folder, const std::string& name, int32_t line, ResultId id) {
  if (folder.empty() || name.empty()) {
    Clear();
    return;
  }
  Request request{folder, name, JoinPath(folder, name), {}, {}, line, id};
  if (id != kNoResultId) {
    store_.read([&](const std::vector<FileResult>& entries) {
      const int32_t index = FindResult(entries, id);
      if (index >= 0) request.inner = entries[static_cast<size_t>(index)].inner;
      return 0;
    });
  }
  // A member's row names a place no path names: the archive (or document) file holds it.
  request.file = request.inner.inside() ? JoinPath(folder, OuterName(name, request.inner)) : request.path;
  if (Loaded* loaded = Find(request.path)) {
    wanted_.reset();
    Present(*loaded, request);
    return;
  }
  // Set before a load starts, because the finish handler takes the request from here. Picking
  // another line of the file being read only replaces the request; the load goes on.
  wanted_ = request;
  title_->setText(FromCodePage(request.path));
  if (!loading_) {
    StartLoad(request);
  } else if (loading_->path != request.path) {
    loading_->control->RequestStop();  // what is read now is no longer wanted
  }
}

void CPreviewPane::StartLoad(const Request& request) {
  auto result = std::make_shared<Loaded>();
  result->path = request.path;
  result->file = request.file;
  result->buffer = std::make_unique<CTextBuffer>();
  result->buffer->SetEncodingRule(encodingRule_);
  auto ok = std::make_shared<bool>(false);
  loading_ = Loading{request.path, std::make_shared<SearchControl>()};
  QThread* thread = QThread::create([result, ok, inner = request.inner, control = loading_->control] {
    int64_t size = -1, modified = 0;
    // Stat first: a change during the reading shows as a change at the next look.
    *ok = StatOf(result->file, size, modified);
    if (*ok && inner.inside()) {
      std::string text;
      *ok = ReadInnerText(result->file, inner, SearchCondition(), text, {}, control.get()) == InnerTrouble::None &&
            !control->stopRequested() && LoadTextFromBytes(*result->buffer, text);
    } else if (*ok) {
      *ok = result->buffer->LoadText(result->file, kLineEndDetect);
    }
    // Measured here, the widest line costs the window nothing when the file is first shown.
    if (*ok) result->widths = MeasureLineWidths(*result->buffer);
    result->size = size;
    result->modified = modified;
  });
  thread->setObjectName(QStringLiteral("qm-preview"));
  const std::shared_ptr<bool> alive = alive_;
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  // With the pane as context the handler runs in the window's thread, so loaded_, loading_ and
  // wanted_ need no lock.
  connect(thread, &QThread::finished, this, [this, alive, result, ok] {
    if (!*alive) return;
    // Read before loading_ is reset. If the user goes from A to B and back while A loads, the load
    // may have failed only because it was stopped, so A is read again instead of being reported
    // unreadable.
    const bool stopped = loading_->control->stopRequested();
    loading_.reset();
    if (*ok) {
      result->buffer->SetReadOnly(true);
      // With A shown and B before it, loading C gives C, A, B, and B is dropped.
      loaded_.push_front(std::move(*result));
      while (loaded_.size() > kKeptFiles) Drop(std::prev(loaded_.end()));
    }
    if (!wanted_) return;
    const Request next = *wanted_;
    if (Loaded* loaded = Find(next.path)) {
      wanted_.reset();
      Present(*loaded, next);
    } else if (next.path != result->path || stopped) {
      StartLoad(next);  // the user moved on while this file was read (and maybe came back)
    } else {
      wanted_.reset();
      view_ = empty_;
      stack_->setCurrentWidget(empty_);
      note_->setText(QmText::tr("このファイルを読めません"));
      note_->show();
    }
  });
  thread->start();
}

void CPreviewPane::Present(Loaded& loaded, const Request& request) {
  CTextBuffer* buffer = loaded.buffer.get();
  if (loaded.view == nullptr) {
    loaded.view = MakeView();
    loaded.view->AttachBuffer(buffer, std::move(loaded.widths));
    // Coloured by the member's own name, as its editor window is.
    loaded.view->logic().ChooseSyntax(request.inner.members.empty() ? request.name : request.inner.members.back());
  }
  view_ = loaded.view;
  stack_->setCurrentWidget(view_);
  view_->SetEntry(request.id);
  const int32_t lines = buffer->LineCount();
  const int32_t line = std::clamp(request.line, 1, std::max(lines, 1));
  view_->logic().Bookmarks().GoToLine(line);
  title_->setText(QStringLiteral("%1:%2").arg(FromCodePage(request.path)).arg(request.line));
  // The hit's line as the search saw it: when the file says otherwise, it changed since.
  bool changed = false;
  if (request.id != kNoResultId && request.line > 0) {
    changed = request.line > lines || store_.read([&](const std::vector<FileResult>& entries) {
      const int32_t index = FindResult(entries, request.id);
      if (index < 0) return false;
      for (const LineHitView hit : entries[static_cast<size_t>(index)].hits) {
        // Hits count lines from 0 and rows from 1, so row 12 is compared with the hit whose line
        // is 11.
        if (hit.line == request.line - 1) return hit.text != view_->logic().LineText(request.line - 1);
      }
      return false;  // a line of context: nothing to compare
    });
  }
  note_->setText(QmText::tr("このファイルは検索の後で変更されています"));
  // When nothing changed, this also hides the note an unreadable file left behind.
  note_->setVisible(changed);
  shownPath_ = request.path;
  shownLine_ = request.line;
  emit rowShown();
}

}  // namespace qm
