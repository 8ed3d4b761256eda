/*
 * Runs the result pane tests with UTF-8 as the system code page.
 */
#include <QApplication>
#include <QTest>
#include <memory>

#include "platform/codepage.h"

QObject* NewResultPaneTest();

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qm::SetSystemCodePage(qm::CodePage::Utf8);
  // Declared after app, so the test is destroyed first.
  std::unique_ptr<QObject> test(NewResultPaneTest());
  return QTest::qExec(test.get(), argc, argv) == 0 ? 0 : 1;
}
