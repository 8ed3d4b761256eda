/*
 * Ties a text buffer to a file on disk or to read-only text held in memory, and tracks title,
 * modified state and a stamp of the file. Loading and saving follow one order: the buffer does its
 * work first, then the path and title are set, then the stamp is taken from that path. A failed
 * buffer call returns before any of these change. Later disk checks compare a fresh stamp with the
 * stored one, and an empty path switches them off.
 */
#include "app/docview/quillmarsh_doc.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "editor/model/text_from_bytes.h"

namespace qm {

namespace {
QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
}  // namespace

void CDocBuffer::MarkModified(bool modified) {
  CTextBuffer::MarkModified(modified);
  document_.SetModified(modified);
}

// The time is folded into one count of nanoseconds: 2 s and 5 ns give 2000000005. An empty path or
// a failed stat gives the default stamp, whose exists is false.
DiskStamp StampOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return {};
  return {true, static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<int64_t>(info.st_size)};
}

CQuillmarshDoc::CQuillmarshDoc() : buffer_(*this) {}

CQuillmarshDoc::~CQuillmarshDoc() = default;

QString CQuillmarshDoc::path() const { return QFile::decodeName(QByteArray::fromStdString(path_)); }

// Call this after the buffer is loaded or written, because the title suffix comes from the
// buffer's current encoding.
void CQuillmarshDoc::SetPath(const QString& path) {
  path_ = QFile::encodeName(path).toStdString();
  title_ = QFileInfo(path).fileName();
  // A file read from its byte-order mark says so: it is saved back that way.
  if (buffer_.Encoding() != TextEncoding::CodePage)
    title_ += QStringLiteral(" [%1]").arg(QString::fromUtf8(EncodingName(buffer_.Encoding())));
  emit titleChanged();
}

// Emits only on a real change, so repeated calls with the same value cost the listeners nothing.
void CQuillmarshDoc::SetModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  emit modifiedChanged(modified);
}

bool CQuillmarshDoc::NewDocument(const QString& title) {
  if (!buffer_.StartEmpty(kLineEndCrLf)) return false;
  path_.clear();
  title_ = title;
  stamp_ = {};
  SetModified(false);
  emit titleChanged();
  return true;
}

bool CQuillmarshDoc::OpenDocument(const QString& path, QString& reason) {
  const std::string bytes = QFile::encodeName(path).toStdString();
  // Tell the user why a file cannot be read: missing, a folder, no permission.
  const int fd = ::open(bytes.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = ErrnoText(errno);
    return false;
  }
  struct stat info {};
  // A folder opens with O_RDONLY without error, so the type has to be checked here. If fstat
  // fails, info stays zeroed and the reason becomes EINVAL.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!regular) {
    reason = ErrnoText(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    return false;
  }
  if (!buffer_.LoadText(bytes, kLineEndDetect)) {
    reason = ErrnoText(errno != 0 ? errno : EIO);
    return false;
  }
  SetPath(QFileInfo(path).absoluteFilePath());
  stamp_ = StampOf(path_);
  SetModified(false);
  return true;
}

bool CQuillmarshDoc::OpenInside(const QString& title, const std::string& place, const std::string& memberName,
                                const std::string& text, QString& reason) {
  if (!LoadTextFromBytes(buffer_, text)) {
    reason = ErrnoText(errno);
    return false;
  }
  buffer_.SetReadOnly(true);
  // The empty path makes Reload and TakeDiskChange return at once and lets syntaxName fall back to
  // member_.
  path_.clear();
  inside_ = place;
  member_ = memberName;
  title_ = title;
  stamp_ = {};
  SetModified(false);
  emit titleChanged();
  return true;
}

bool CQuillmarshDoc::SaveDocument(const QString& path, SaveFailure& failure) {
  const std::string bytes = QFile::encodeName(path).toStdString();
  if (!buffer_.WriteText(bytes, kLineEndOwnStyle, true, &failure)) return false;
  SetPath(QFileInfo(path).absoluteFilePath());
  stamp_ = StampOf(path_);
  return true;
}

bool CQuillmarshDoc::Reload(QString& reason) {
  if (path_.empty()) return false;
  // The flag is kept so that a failed load can put it back.
  const bool readOnly = buffer_.IsReadOnly();
  if (!buffer_.LoadText(path_, kLineEndDetect)) {
    buffer_.SetReadOnly(readOnly);
    reason = ErrnoText(errno != 0 ? errno : EIO);
    return false;
  }
  stamp_ = StampOf(path_);
  SetModified(false);
  return true;
}

DiskChange CQuillmarshDoc::TakeDiskChange() {
  if (path_.empty()) return DiskChange::None;
  const DiskStamp now = StampOf(path_);
  if (now == stamp_) return DiskChange::None;
  const bool wasThere = stamp_.exists;
  // Stored before the answer is chosen, so a removed file gives Vanished once and None on the next
  // call, while one that reappears gives Changed.
  stamp_ = now;
  if (!now.exists) return wasThere ? DiskChange::Vanished : DiskChange::None;
  return DiskChange::Changed;
}

void CQuillmarshDoc::AddView(CQuillmarshView* view) { views_.push_back(view); }

void CQuillmarshDoc::RemoveView(CQuillmarshView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

}  // namespace qm
