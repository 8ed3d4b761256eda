// The editor view of a document: an editable text view that links itself to the search results
// of its file, paints the matches of the last search over the text, goes to a hit line when the
// result list asks, and offers a context menu.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <string>

#include "editor/model/text_marks.h"
#include "engine/result_store.h"
#include "ui/editor/text_edit_view.h"
#include "ui/commands/copy_data_target.h"

#include <QMenu>

namespace qm {

class CQuillmarshDoc;

// Where a view's results are kept in the store: the folder and name of its FileResult, and the
// entry itself when a hit of the result list names it.
struct ResultKey {
  std::string folder;
  std::string name;
  ResultId id = kNoResultId;
};
// The folder part and the name part of a path (split at its last "/"); the folder is "" when
// there is no "/" or only a leading one.
ResultKey ResultKeyOfPath(const std::string& path);

class CQuillmarshView final : public CTextEditView, public CopyDataTarget {
  Q_OBJECT

 public:
  CQuillmarshView(CQuillmarshDoc& document, SearchResultStore& store, QWidget* parent = nullptr);
  ~CQuillmarshView() override;

  CQuillmarshDoc& document() const { return document_; }
  ViewKey key() const { return this; }

  // The first showing: font, buffer, syntax by the path, no text dragged in or out, the link to
  // the search results (the hit's own folder and name when one is given, else the path's).
  void InitialUpdate(const QFont& font, const ResultKey* hitKey = nullptr);

  // "" when nothing is selected, else the selection (lines joined by CR LF).
  QString SelectedText() const;
  // Goes to the 1-based line with the hit-line mark, after linking to the new results when a
  // search started since the last hit, or to the hit's own entry when the view holds the marks
  // of another. False when the line is beyond the text (the file changed since the search):
  // nothing moves.
  bool ShowHitLine(int line, const ResultKey* hitKey = nullptr);
  void SetReattachMark() { reattach_ = true; }
  bool reattachMark() const { return reattach_; }

  // The text of a copy-data message, inserted at the caret (refused by a read-only buffer).
  void InsertCopyData(std::string_view text) override;

  // The popup of a right-click; open while it is shown (tests answer it).
  QMenu* contextMenu() const { return contextMenu_; }
  // The matches of the search this view is linked to, as they stand after the edits since.
  const TextMarks& matchMarks() const { return matchMarks_; }

  // The printed pages' header: the document's path, or its title while it has none.
  QString PrintTitle() const override;

 protected:
  void DrawLineOverlay(QPainter& painter, const QRect& textRect, int32_t line) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void AttachResults();
  void ShowContextMenu(QMouseEvent* event);

  CQuillmarshDoc& document_;
  SearchResultStore& store_;
  ResultKey key_;
  ResultId attached_ = kNoResultId;  // the entry whose hits the marks were copied from
  bool reattach_ = false;
  TextMarks matchMarks_;
  QPointer<QMenu> contextMenu_;
};

}  // namespace qm
