/*
 * Runs the three test objects in turn under one QApplication and exits with 1 if their summed
 * failure count is not zero, otherwise with 0.
 */
#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/codepage.h"

QObject* NewResizableTest();
QObject* NewFolderPickerTest();
QObject* NewFindDialogTest();

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qm::SetSystemCodePage(qm::CodePage::Utf8);
  int failures = 0;
  for (auto* make : {NewResizableTest, NewFolderPickerTest, NewFindDialogTest}) {
    std::unique_ptr<QObject> test(make());
    failures += QTest::qExec(test.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
