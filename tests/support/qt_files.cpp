/*
 * Gives Qt tests the file helpers, with write failures reported through QtTest rather than thrown.
 */
#include "tests/support/qt_files.h"

#include <QFile>
#include <QTest>

#include <stdexcept>

#include "tests/support/file_times.h"

namespace qm::test {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  // QVERIFY2 returns from this helper only; the calling test runs on, already marked as failed.
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  QVERIFY2(file.write(content) == content.size(), qPrintable(path));
  QVERIFY2(file.flush(), qPrintable(path));
}

void MoveModifiedTimeLater(const QString& path, int seconds) {
  try {
    // The std::string argument selects the overload from file_times.h, not this function again.
    MoveModifiedTimeLater(QFile::encodeName(path).toStdString(), seconds);
  } catch (const std::runtime_error& error) {
    QFAIL(error.what());
  }
}

}  // namespace qm::test
