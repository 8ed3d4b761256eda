// One open document: its text buffer, its path and title, whether it is modified, and the views
// that show it. All file reading and writing goes through the buffer.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/text_buffer.h"
#include "platform/file_save.h"

namespace qm {

class CQuillmarshDoc;
class CQuillmarshView;

// The document's buffer: its modified flag is the document's.
class CDocBuffer final : public CTextBuffer {
 public:
  explicit CDocBuffer(CQuillmarshDoc& document) : document_(document) {}
  void MarkModified(bool modified) override;

 private:
  CQuillmarshDoc& document_;
};

// What the file on disk looked like when it was last read or written.
struct DiskStamp {
  bool exists = false;
  int64_t modified = 0;  // nanoseconds
  int64_t size = 0;
  bool operator==(const DiskStamp&) const = default;
};
DiskStamp StampOf(const std::string& path);

enum class DiskChange { None, Changed, Vanished };

class CQuillmarshDoc final : public QObject {
  Q_OBJECT

 public:
  CQuillmarshDoc();
  ~CQuillmarshDoc() override;

  CDocBuffer& buffer() { return buffer_; }
  const CDocBuffer& buffer() const { return buffer_; }

  // An empty document with CR LF line ends, titled as given (Quillm1, ...).
  bool NewDocument(const QString& title);
  // Reads the file; false with the reason when it cannot be read (the document is then empty).
  bool OpenDocument(const QString& path, QString& reason);
  // A member of an archive or the text of a document, read-only, titled with its place; place is
  // the folder and name of its results, which tells one such document from another; memberName,
  // the member's own name, chooses its colouring.
  bool OpenInside(const QString& title, const std::string& place, const std::string& memberName,
                  const std::string& text, QString& reason);
  // "" unless opened with OpenInside.
  const std::string& insidePlace() const { return inside_; }
  // The name whose extension chooses the colouring: the path, or a member's own name.
  const std::string& syntaxName() const { return path_.empty() ? member_ : path_; }
  // Writes the buffer to path in its own line-end style. False with what went wrong when it cannot
  // be written: the document stays modified and the file on disk stays as it was.
  bool SaveDocument(const QString& path, SaveFailure& failure);
  // Reads the file again (it changed on disk); false with the reason, content as it was.
  bool Reload(QString& reason);

  // The full path, "" for a document never saved; as bytes for the core and as text.
  const std::string& pathBytes() const { return path_; }
  QString path() const;
  const QString& title() const { return title_; }
  bool IsModified() const { return modified_; }
  void SetModified(bool modified);

  // Whether the file changed on disk (another program wrote or removed it) since it was last
  // read, written or asked about; asking takes the change in, so each change is told once.
  DiskChange TakeDiskChange();

  const std::vector<CQuillmarshView*>& views() const { return views_; }
  void AddView(CQuillmarshView* view);
  void RemoveView(CQuillmarshView* view);

 signals:
  void modifiedChanged(bool modified);
  void titleChanged();

 private:
  void SetPath(const QString& path);

  CDocBuffer buffer_;
  std::string path_;
  std::string inside_;
  std::string member_;
  QString title_;
  bool modified_ = false;
  DiskStamp stamp_;
  std::vector<CQuillmarshView*> views_;
};

}  // namespace qm
