// The text of one open document: an ordered list of byte lines, loaded from and saved to a file,
// with undo (edit_history.h) and change notification to every attached view.
//
// The buffer stores bytes of the system code page and interprets none of them except CR, LF and
// the zero byte. Positions are byte offsets. Characters are stepped with platform/codepage.h on
// LineView(); text_columns.h gives display columns.
//
// Threads: the buffer has no lock. Only the user-interface thread edits it or reads it live; the
// search worker reads a SharedLines taken on the user-interface thread (ShareLines).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/edit_history.h"
#include "editor/model/line_flags.h"
#include "editor/model/page_block.h"
#include "editor/model/text_line.h"
#include "editor/model/text_pos.h"
#include "platform/file_save.h"
#include "platform/text_encoding.h"

namespace qm {

// Change-notification hints (a bit set).
enum BufferHint : uint32_t {
  HINT_WIDTH = 0x0001,      // some line's text changed: measure the widest line again
  HINT_LINECOUNT = 0x0002,  // lines were inserted or removed
  HINT_ONE_LINE = 0x0100,   // only the named line changed
  HINT_FLAGS = 0x0200,      // only line flags changed (always with HINT_ONE_LINE)
  HINT_RESET = 0x1000,      // the whole content was replaced
};
constexpr uint32_t kHintLineChanged = HINT_ONE_LINE | HINT_WIDTH;    // 0x101
constexpr uint32_t kHintLinesChanged = HINT_WIDTH | HINT_LINECOUNT;  // 0x003
constexpr uint32_t kHintFlagsChanged = HINT_ONE_LINE | HINT_FLAGS;   // 0x300

// Moves a position the way a text change moved the text around it. Every text change notification
// carries one; views apply it to caret, selection ends, anchor, drag range and (0, top line).
class PositionAdjuster {
 public:
  virtual void AdjustPoint(TextPos& point) const = 0;
  // Whether the change altered the text between start and end (start < end): text inserted
  // strictly inside it, or removed from it. A change at either end leaves it as it was.
  virtual bool Alters(TextPos start, TextPos end) const = 0;

 protected:
  ~PositionAdjuster() = default;
};

// Text was inserted from start and now ends at end. A point exactly at start stays before it.
class InsertAdjuster final : public PositionAdjuster {
 public:
  InsertAdjuster(TextPos start, TextPos end) : start_(start), end_(end) {}
  void AdjustPoint(TextPos& point) const override;
  bool Alters(TextPos start, TextPos end) const override { return start < start_ && start_ < end; }

 private:
  TextPos start_;
  TextPos end_;
};

// The range start ... end was removed. A point inside it goes to start.
class RemoveAdjuster final : public PositionAdjuster {
 public:
  RemoveAdjuster(TextPos start, TextPos end) : start_(start), end_(end) {}
  void AdjustPoint(TextPos& point) const override;
  bool Alters(TextPos start, TextPos end) const override { return start_ < end && start < end_; }

 private:
  TextPos start_;
  TextPos end_;
};

// What a view of a buffer implements. The buffer does not own its views.
class TextBufferView {
 public:
  // Called for every change in attachment order. source is the view passed to InsertAt or
  // RemoveRange (none for undo, redo, load, new and flag changes); adjuster is none for flag
  // changes and resets; line is -1 for a reset.
  virtual void OnBufferChanged(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint,
                               int32_t line) = 0;
  // Called on the source view when an edit group it closed holds at least one applied record:
  // the action and text of the last one (auto indent hooks in here).
  virtual void AfterEditGroup(int32_t action, std::string_view text) = 0;

 protected:
  ~TextBufferView() = default;
};

// The lines of a buffer as they were when taken, for a reader on another thread. The bytes of the
// loaded file are shared, not copied: the buffer never writes them again (an edit moves a loaded
// line into memory of its own first). Only lines edited since the load are copied.
struct SharedLines {
  std::vector<std::shared_ptr<const PageBlock>> blocks;
  std::string edited;                  // the bytes of the edited lines, one after another
  std::vector<std::string_view> lines;  // into blocks or edited; no line-break bytes
};

class CTextBuffer {
 public:
  CTextBuffer();
  virtual ~CTextBuffer();
  CTextBuffer(const CTextBuffer&) = delete;
  CTextBuffer& operator=(const CTextBuffer&) = delete;

  // The name of an edit action (EditAction, Japanese); false for a code outside the table.
  virtual bool ActionName(int32_t action, std::string& out) const;
  // Sets the modified flag; a document's buffer also sets the document's modified state.
  virtual void MarkModified(bool modified);

  // --- content ---
  // One empty line in the given style, history reset, not modified; notifies HINT_RESET.
  bool StartEmpty(int32_t style);
  // Reads a regular file; style kLineEndDetect detects it from the first 32 KB. False when
  // the file is missing, not a regular file, or cannot be opened (the content stays as it was) or
  // read (the lines read before the error stay). The reading is text_loader.h's; large files are
  // read by a few threads at once.
  bool LoadText(const std::string& path, int32_t style);
  // Saves with ReplaceFileContent (platform/file_save.h): through a temporary file "CREXXXXXX"
  // renamed over the target, or into a hard-linked target itself; a file the user may not write
  // is refused. kLineEndOwnStyle writes the buffer's own style. On failure the target is as it
  // was, the buffer stays modified, and failure (if given) says which file and why. markSaved:
  // not modified, saved position = undo position.
  bool WriteText(const std::string& path, int32_t style, bool markSaved, SaveFailure* failure = nullptr);
  // Frees every line and record; not initialised.
  void Clear();

  bool IsInitialised() const { return initialised_; }
  bool IsReadOnly() const { return readOnly_; }  // from LoadText: the user may not write the file
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool IsModified() const { return modified_; }
  int32_t LineEndStyle() const { return lineEndStyle_; }
  // With Auto, LoadText reads a file that starts with a byte-order mark as its text in the code
  // page, and WriteText writes it back in that encoding with its mark. A file whose text the code
  // page cannot hold whole opens read-only, so that saving cannot lose characters.
  void SetEncodingRule(EncodingRule rule) { encodingRule_ = rule; }
  TextEncoding Encoding() const { return encoding_; }  // CodePage unless loaded from a marked file
  // The text shown is not the file's exactly (a marked file with characters the code page lacks):
  // the buffer is then read-only, whatever the file's permissions.
  bool IsInexact() const { return inexact_; }

  // --- lines (indices must be valid: 0 ... LineCount() - 1) ---
  int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
  int32_t LineLength(int32_t line) const { return lines_[static_cast<size_t>(line)].length; }
  // The line's bytes, valid until the next change. Always followed by a zero byte; a line may hold
  // zero bytes of its own, so its length, not the terminator, ends it. Never written through: a
  // search may be reading it.
  const char* LineText(int32_t line) const { return lines_[static_cast<size_t>(line)].text; }
  std::string_view LineView(int32_t line) const {
    const TextLine& l = lines_[static_cast<size_t>(line)];
    return {l.text, static_cast<size_t>(l.length)};
  }
  uint32_t LineFlags(int32_t line) const { return lines_[static_cast<size_t>(line)].flags; }
  // Bytes allocated for the line; always greater than its length.
  int32_t LineCapacity(int32_t line) const { return lines_[static_cast<size_t>(line)].capacity; }

  // The lines as they are now for a reader on another thread; costs a view per line and a copy
  // of the edited lines only.
  std::shared_ptr<const SharedLines> ShareLines() const;

  // --- line flags (the queries are in line_flags.h) ---
  // line -1: the first line carrying the flag (exclusive is then ignored). exclusive: setting the
  // bit clears it on the first other line that has it. Not recorded for undo; not a modification.
  void ChangeLineFlag(int32_t line, uint32_t flag, bool on, bool exclusive);

  // The text of a range, lines joined by lineBreak.
  void CopyRange(int32_t startLine, int32_t startX, int32_t endLine, int32_t endX, std::string& out,
                 std::string_view lineBreak = "\r\n") const;

  // --- editing with undo (false, nothing changed, when read-only or the position is invalid) ---
  // text is split into lines at CR and CR LF and ends at its first zero byte; a lone LF stays in
  // its line. Without an open group, the change is a group of its own, closed with view.
  bool InsertAt(TextBufferView* view, int32_t line, int32_t x, std::string_view text, int32_t& endLine,
                int32_t& endX, int32_t action);
  // As InsertAt, every byte of text kept, zero bytes included: for text that was a buffer's own
  // lines (a recovery copy), which may hold them.
  bool InsertWhole(TextBufferView* view, int32_t line, int32_t x, std::string_view text, int32_t& endLine,
                   int32_t& endX, int32_t action);
  bool RemoveRange(TextBufferView* view, int32_t startLine, int32_t startX, int32_t endLine, int32_t endX,
                   int32_t action);

  // --- views ---
  void AttachView(TextBufferView* view);
  void DetachView(TextBufferView* view);  // a view not attached is ignored
  void NotifyViews(TextBufferView* source, const PositionAdjuster* adjuster, uint32_t hint, int32_t line);

  // --- undo and redo ---
  // merge: keep adding to the previous group (typed characters other than a space) while it
  // takes typing: it ends with typing and no caret move, save, undo or redo came since.
  void OpenUndoGroup(bool merge);
  // With a view and something applied: the next change starts a new group, and the view's
  // AfterEditGroup gets the last applied record. The group is closed in any case.
  void CloseUndoGroup(TextBufferView* view);
  // One group back / forward; caret is where the caret goes. False when there is nothing to undo
  // or redo, or the buffer is read-only.
  bool UndoGroup(TextPos& caret);
  bool RedoGroup(TextPos& caret);
  // The records: callers ask it what can be undone, end the typing group when the caret moves,
  // or record an edit. Stepping through it is UndoGroup's and RedoGroup's, which replay records.
  const EditHistory& History() const { return history_; }
  EditHistory& History() { return history_; }

 protected:
  // The raw changes: no undo recording. Both notify the views (naming source) and mark the
  // buffer modified.
  bool RawInsert(int32_t line, int32_t x, std::string_view text, int32_t& endLine, int32_t& endX,
                 TextBufferView* source = nullptr);
  bool RawRemove(int32_t startLine, int32_t startX, int32_t endLine, int32_t endX,
                 TextBufferView* source = nullptr);

 private:
  using TextLine = detail::TextLine;

  bool IsValidPos(int32_t line, int32_t x) const;
  void FreeLines();
  // Inserts pieces exactly as given (the first joins the line at x): the undo of a removal, which
  // must restore lines that hold CR bytes as they were.
  void RawInsertPieces(int32_t line, int32_t x, std::string_view text, const std::vector<int32_t>& breaks,
                       int32_t& endLine, int32_t& endX);
  void InsertPieces(int32_t line, int32_t x, const std::string_view* pieces, size_t count, int32_t& endLine,
                    int32_t& endX);
  void MarkModifiedByPosition();

  bool initialised_ = false;
  bool readOnly_ = false;
  bool inexact_ = false;
  bool modified_ = false;
  int32_t lineEndStyle_ = kLineEndCrLf;
  EncodingRule encodingRule_ = EncodingRule::None;
  TextEncoding encoding_ = TextEncoding::CodePage;
  GapVector<TextLine> lines_;
  // The bytes of the lines that kept their place since the load; read-only once loaded.
  std::vector<std::shared_ptr<const PageBlock>> loadBlocks_;
  EditHistory history_;
  std::vector<TextBufferView*> views_;
};

}  // namespace qm
