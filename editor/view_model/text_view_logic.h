// The text view without its window, against a CTextBuffer it shows and a ViewHost that stands
// for the window: the buffer, its undo groups and the clipboard, over parts of its own (caret and
// selection, layout, scrolling, paint runs, caret moves, mouse, find, bookmarks, printing). The
// Qt view only draws what its LinePainter describes and passes keys, mouse, focus, timer and
// size on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/model/page_block.h"
#include "editor/model/syntax.h"
#include "editor/model/text_buffer.h"
#include "editor/model/text_pos.h"
#include "editor/view_model/caret_moves.h"
#include "editor/view_model/line_painter.h"
#include "editor/view_model/mouse_selection.h"
#include "editor/view_model/view_bookmarks.h"
#include "editor/view_model/view_find.h"
#include "editor/view_model/view_host.h"
#include "editor/view_model/view_layout.h"
#include "editor/view_model/view_printing.h"
#include "editor/view_model/view_scroller.h"
#include "editor/view_model/view_selection.h"

namespace qm {

// The margin icon of a line's flags (0 ... 15), or -1 for none.
int32_t MarginIconIndex(uint32_t flags);

// One line of the margin: the fill colours, the icon and the line number text.
struct MarginPaint {
  uint32_t background = 0;  // all but the rightmost 3 pixels
  uint32_t edge = 0;        // the 3-pixel strip at the right
  int32_t icon = -1;        // drawn at left + 5, vertically centred
  std::string number;       // right-aligned 3 pixels left of the margin's right edge
  uint32_t numberColour = 0;
};

// One run of a text row: bytes [offset, offset + length) starting at display column `column`,
// drawn with tabs expanded from that column.
struct PaintRun {
  int32_t offset = 0;
  int32_t length = 0;
  int32_t column = 0;
  uint32_t text = 0;
  uint32_t background = 0;
  bool bold = false;
  bool italic = false;
};

// One text row. x of column c is rect.left + char width * (c - horizontal offset).
struct LinePaint {
  uint32_t lineBackground = 0;         // behind the runs
  std::vector<PaintRun> runs;          // in order; none for an empty line or past the text
  int32_t endColumn = 0;               // where the text ends
  bool lineBreakSelected = false;      // one char cell in selectedBackground at endColumn
  uint32_t selectedBackground = 0;
  uint32_t rest = 0;                   // everything right of that
};

// The override a derived view may give for a line's colours.
struct LineColours {
  bool hasBackground = false;
  uint32_t background = 0;
  bool hasText = false;
  uint32_t text = 0;
  bool appliesToEmptyArea = false;
};

class CTextViewLogic : public TextBufferView {
 public:
  explicit CTextViewLogic(ViewHost* host = nullptr);
  virtual ~CTextViewLogic();
  CTextViewLogic(const CTextViewLogic&) = delete;
  CTextViewLogic& operator=(const CTextViewLogic&) = delete;

  // The window came or went; metrics are measured again from the new host.
  void SetHost(ViewHost* host);
  void SetColours(const EditorColours* colours);
  // Colours lines by the parser for the file name's extension; every line is parsed anew.
  void ChooseSyntax(std::string_view fileName);

  // --- virtual operations ---
  virtual void ResetState();
  // The texts of a printed page's header and footer, UTF-8; the footer in the interface's language.
  virtual void PageHeaderText(int32_t page, std::string& out) const;
  virtual void PageFooterText(int32_t page, std::string& out) const;
  virtual void SyncSiblingScroll(bool vertical);
  virtual void FollowSiblingScroll(const CTextViewLogic& source, bool vertical);
  virtual int32_t LineCount() const;
  virtual int32_t LineLength(int32_t line) const;
  virtual int32_t LineDisplayWidth(int32_t line);
  virtual std::string_view LineText(int32_t line) const;
  virtual uint32_t LineFlags(int32_t line) const;
  virtual void CopyRange(TextPos start, TextPos end, std::string& out) const;
  virtual bool ClipboardHasText();
  virtual bool PutTextToClipboard(std::string_view text);
  virtual bool GetTextFromClipboard(std::string& out);
  virtual void PrepareDragText(std::string& out);
  virtual DropEffects AllowedDropEffects() const { return kDropCopy; }
  virtual void DragSourceFinished(DropEffect) {}
  virtual uint32_t ColorOf(int32_t index) const;
  virtual LineColours LineColorOverride(int32_t line) const;
  virtual bool IsItalicColor(int32_t) const { return false; }
  virtual bool IsBoldColor(int32_t) const { return false; }
  virtual CTextBuffer* FindBuffer() { return nullptr; }
  void OnBufferChanged(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                       int32_t line) override;
  void AfterEditGroup(int32_t, std::string_view) override {}

  // --- buffer ---
  // measured: the widths of buffer's lines when they are known already (none: measured here).
  void AttachBuffer(CTextBuffer* buffer, MeasuredWidths measured = {});
  void DetachBuffer();
  CTextBuffer* Buffer() const { return buffer_; }
  bool IsBufferReadOnly() const { return buffer_ != nullptr && buffer_->IsReadOnly(); }

  // --- metrics and layout ---
  ViewScroller& Scroller() { return scroller_; }
  const ViewScroller& Scroller() const { return scroller_; }
  ViewLayout& Layout() { return layout_; }

  // --- caret and selection ---
  ViewSelection& Sel() { return sel_; }
  const ViewSelection& Sel() const { return sel_; }
  void Copy();

  // --- caret movement, mouse, find, bookmarks ---
  CaretMoves& Moves() { return moves_; }
  MouseSelection& Mouse() { return mouse_; }
  const MouseSelection& Mouse() const { return mouse_; }
  ViewFind& Find() { return find_; }
  const ViewFind& Find() const { return find_; }
  ViewBookmarks& Bookmarks() { return bookmarks_; }
  const ViewBookmarks& Bookmarks() const { return bookmarks_; }

  // --- painting: the margin and the runs of each row (PaintMargin, DrawLine, DrawLineColumns) ---
  LinePainter& Painter() { return painter_; }

  // --- printing ---
  ViewPrinting& Printing() { return printing_; }
  const ViewPrinting& Printing() const { return printing_; }

 // The window, or a stand-in that does nothing while there is none.
  ViewHost& Host() const { return *host_; }
  bool HasWindow() const { return hasWindow_; }
  // Undo groups of a command: the group reports to this view (auto indent) only when the command
  // changed the text, so an empty group never replays an older record's after-edit step.
  void OpenGroup(bool merge);
  void CloseGroup();
  // The caret moved, by a command or the mouse, or something other than typing ran: the next
  // typed character starts an undo group of its own.
  void EndTypingGroup();

 protected:
  // Moves a position by a buffer change (used by derived views for their own positions).
  static void Adjust(const PositionAdjuster* adjuster, TextPos& pos) {
    if (adjuster != nullptr) adjuster->AdjustPoint(pos);
  }
  bool Insert(TextPos pos, std::string_view text, int32_t action, TextPos& end, bool fromThisView = true);
  bool Remove(TextPos start, TextPos end, int32_t action);

 protected:
  ViewHost* host_;
  bool hasWindow_ = false;
  const EditorColours* colours_;
  CTextBuffer* buffer_ = nullptr;

  bool groupEdited_ = false;
  ViewScroller scroller_{*this};
  ViewLayout layout_{*this};
  ViewSelection sel_{*this};
  LinePainter painter_{*this};
  ViewPrinting printing_{*this};
  ViewFind find_{*this};
  ViewBookmarks bookmarks_{*this};
  MouseSelection mouse_{*this};
  CaretMoves moves_{*this};
};

}  // namespace qm
