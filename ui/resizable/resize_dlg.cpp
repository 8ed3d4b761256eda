/*
 * Moves and sizes a dialog's controls as the dialog changes size. InitResizing fixes the reference
 * size, AddControl records each control's rectangle at that size, and each resize event runs
 * Layout. Layout computes from the recorded rectangles, not the current ones, so rounding errors
 * do not add up over many resizes and going back to the first size restores the first layout.
 */
#include "ui/resizable/resize_dlg.h"

#include <QPointer>
#include <QResizeEvent>
#include <QSizeGrip>
#include <cmath>

namespace qm {

namespace {

// New [start, end) of one dimension; end is exclusive so that widths add up.
void ApplyRule(ResizeRule rule, int initialSize, int newSize, int& start, int& end) {
  // Example for a control at 20 to 60 when the size goes from 200 to 300: Stretch gives 20 to 160,
  // Move 120 to 160, Centre 40 to 80 (the centre stays at 0.2) and Scale 30 to 90.
  const int d = newSize - initialSize;
  switch (rule) {
    case ResizeRule::Fixed:
      break;
    case ResizeRule::Stretch:
      end += d;
      break;
    case ResizeRule::Move:
      start += d;
      end += d;
      break;
    case ResizeRule::Centre: {
      // Without a positive initial size there is no fraction to keep, and the division would fail;
      // the control stays put.
      if (initialSize <= 0) break;
      const int length = end - start;
      const double fraction = (start + end) / 2.0 / initialSize;
      start = static_cast<int>(std::lround(fraction * newSize - length / 2.0));
      end = start + length;
      break;
    }
    case ResizeRule::Scale: {
      if (initialSize <= 0) break;
      const double factor = static_cast<double>(newSize) / initialSize;
      // Each edge is rounded by itself, so controls that share an edge still share it after
      // scaling.
      start = static_cast<int>(std::lround(start * factor));
      end = static_cast<int>(std::lround(end * factor));
      break;
    }
  }
}

}  // namespace

QRect ApplyResizeRules(const QRect& initial, ResizeRule horizontal, ResizeRule vertical,
                       const QSize& initialClient, const QSize& client) {
  int left = initial.left();
  // Not QRect::right(), which is one less than left plus width.
  int right = initial.left() + initial.width();
  int top = initial.top();
  int bottom = initial.top() + initial.height();
  ApplyRule(horizontal, initialClient.width(), client.width(), left, right);
  ApplyRule(vertical, initialClient.height(), client.height(), top, bottom);
  return QRect(left, top, right - left, bottom - top);
}

CResizeDlg::CResizeDlg(QWidget* parent) : QDialog(parent) {}

void CResizeDlg::InitResizing(bool allowWidth, bool allowHeight) {
  initialSize_ = size();
  initialised_ = true;
  setMinimumSize(initialSize_);
  // A fixed size sets the minimum and the maximum, so that dimension can no longer change.
  if (!allowWidth) setFixedWidth(initialSize_.width());
  if (!allowHeight) setFixedHeight(initialSize_.height());
  if (!sizeGrip_) {
    sizeGrip_ = new QSizeGrip(this);
    const QSize grip = sizeGrip_->sizeHint();
    sizeGrip_->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(), grip.height());
    sizeGrip_->show();
    // Comes after setGeometry, because AddControl records the geometry the grip has at that
    // moment.
    AddControl(sizeGrip_, ResizeRule::Move, ResizeRule::Move);
  }
}

// The pointer is kept and used on later resizes, so the control must live as long as the dialog
// can be resized. Registering again keeps the rectangle first recorded.
void CResizeDlg::AddControl(QWidget* control, ResizeRule horizontal, ResizeRule vertical) {
  if (!control) return;
  for (Entry& entry : entries_) {
    if (entry.control == control) {
      entry.horizontal = horizontal;
      entry.vertical = vertical;
      return;
    }
  }
  entries_.push_back({control, control->geometry(), horizontal, vertical});
}

void CResizeDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

void CResizeDlg::Layout() {
  if (!initialised_) return;
  // Work out every new rectangle first, then move only the controls that change, with painting
  // held back so the dialog redraws once.
  std::vector<std::pair<QWidget*, QRect>> moves;
  for (const Entry& entry : entries_) {
    const QRect target = ApplyResizeRules(entry.initial, entry.horizontal, entry.vertical, initialSize_, size());
    if (target != entry.control->geometry()) moves.emplace_back(entry.control, target);
  }
  if (moves.empty()) return;
  // Restores the former state instead of simply enabling, in case updates were already held back.
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  for (auto& [control, rect] : moves) control->setGeometry(rect);
  setUpdatesEnabled(updates);
}

}  // namespace qm
