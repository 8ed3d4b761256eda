// The file helpers in Qt's types, for the Qt Test programs.
#pragma once

#include <QByteArray>
#include <QString>

namespace qm::test {

// The bytes of a file; "<missing>" when it cannot be read.
QByteArray ReadAll(const QString& path);
// Replaces a file's content; a failed write fails the running test.
void WriteFile(const QString& path, const QByteArray& content);
// Moves the file's modification time seconds later than it is (see file_times.h).
void MoveModifiedTimeLater(const QString& path, int seconds = 2);

}  // namespace qm::test
