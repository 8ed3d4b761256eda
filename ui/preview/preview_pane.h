// The preview bar's page: the file of the selected result row around its line, in a read-only
// text view with every match of the search marked. Files are read on a thread of their own, so
// that moving through the list never waits for one; the last few stay loaded, each in a view of
// its own, so that moving within a file (or back to it) only scrolls.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "editor/model/text_buffer.h"
#include "ui/editor/text_view.h"
#include "editor/model/text_marks.h"
#include "engine/result_store.h"
#include "engine/search_control.h"

class QLabel;
class QStackedWidget;

namespace qm {

// The view of the preview: the hits of its entry marked over the lines whose text is still the hit's.
class CPreviewView final : public CTextView {
  Q_OBJECT

 public:
  CPreviewView(const SearchResultStore& store, QWidget* parent);
  // Marks the hits of the entry; none when it is gone (or kNoResultId).
  void SetEntry(ResultId id);
  const TextMarks& matchMarks() const { return matchMarks_; }

 protected:
  void DrawLineOverlay(QPainter& painter, const QRect& textRect, int32_t line) override;

 private:
  const SearchResultStore& store_;
  TextMarks matchMarks_;
};

class CPreviewPane final : public QWidget {
  Q_OBJECT

 public:
  explicit CPreviewPane(const SearchResultStore& store, QWidget* parent = nullptr);
  ~CPreviewPane() override;

  // The row's file at its 1-based line (0: the file's start); folder and name as code-page bytes.
  // An empty folder (an unsaved document) shows nothing.
  // id: the row's entry in the store, whose hits are marked.
  void ShowRow(const std::string& folder, const std::string& name, int32_t line, ResultId id);
  void Clear();
  void SetViewFont(const QFont& font);
  void SetEncodingRule(EncodingRule rule) { encodingRule_ = rule; }

  // The view shown now (an empty one while no file is).
  CPreviewView* view() const { return view_; }
  QLabel* note() const { return note_; }
  // What the view shows now: the path and the 1-based line (empty, 0 while none).
  const std::string& shownPath() const { return shownPath_; }
  int32_t shownLine() const { return shownLine_; }

 signals:
  // A row's file is shown at its line.
  void rowShown();

 private:
  struct Loaded {
    std::string path;  // the row's place: a file, or a member or document text inside one
    std::string file;  // the file on disk that holds it
    int64_t size = -1;
    int64_t modified = 0;
    std::unique_ptr<CTextBuffer> buffer;
    MeasuredWidths widths;  // measured with the reading, taken by the view at its first showing
    CPreviewView* view = nullptr;  // made when the file is first shown; in stack_
  };
  struct Request {
    std::string folder;
    std::string name;
    std::string path;
    std::string file;
    InnerPlace inner;  // where inside file the lines were read, when they were
    int32_t line = 0;
    ResultId id = kNoResultId;
  };
  // The loaded file of the path if it is still as it was read; moved to the front.
  Loaded* Find(const std::string& path);
  void StartLoad(const Request& request);
  void Present(Loaded& loaded, const Request& request);

  void Drop(std::list<Loaded>::iterator it);
  CPreviewView* MakeView();

  const SearchResultStore& store_;
  QStackedWidget* stack_;
  CPreviewView* empty_;
  CPreviewView* view_;
  QFont font_;
  QLabel* title_;
  QLabel* note_;
  EncodingRule encodingRule_ = EncodingRule::None;
  std::list<Loaded> loaded_;  // the newest first
  std::optional<Request> wanted_;  // the row to show once its file is read
  // The read under way; its control stops it when the user moves on from a member far into a
  // large archive.
  struct Loading {
    std::string path;
    std::shared_ptr<SearchControl> control;
  };
  std::optional<Loading> loading_;
  std::string shownPath_;
  int32_t shownLine_ = 0;
  // Set when the pane goes, so that a read finishing later drops its result.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qm
