// Helpers for driving modal windows from a test: a poll timer finds the window once it is the
// active modal widget and acts on it, as a user answering it would.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>

namespace qm::test {

// State of one expected modal window; seen tells whether it appeared before the timeout.
struct ModalWatch {
  bool seen = false;
  QString title;
  QString text;
  QTimer* timer = nullptr;
  void Cancel() {
    if (timer) timer->stop();
  }
};

// Calls act with the first modal widget of type T that becomes active within timeoutMs.
template <class T>
std::shared_ptr<ModalWatch> WhenModal(std::function<void(T*)> act, int timeoutMs = 5000) {
  auto watch = std::make_shared<ModalWatch>();
  auto* timer = new QTimer(qApp);
  watch->timer = timer;
  auto elapsed = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [watch, timer, elapsed, act, timeoutMs] {
    *elapsed += timer->interval();
    if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      watch->timer = nullptr;
      watch->seen = true;
      watch->title = widget->windowTitle();
      act(widget);
    } else if (*elapsed > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      watch->timer = nullptr;
    }
  });
  timer->start(10);
  return watch;
}

// Answers the next message box with its default button, recording its title and text.
inline std::shared_ptr<ModalWatch> AnswerMessageBox(int timeoutMs = 5000) {
  auto holder = std::make_shared<std::weak_ptr<ModalWatch>>();
  auto watch = WhenModal<QMessageBox>(
      [holder](QMessageBox* box) {
        if (auto w = holder->lock()) w->text = box->text();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
          ok->click();
        } else {
          box->accept();
        }
      },
      timeoutMs);
  *holder = watch;
  return watch;
}

}  // namespace qm::test
