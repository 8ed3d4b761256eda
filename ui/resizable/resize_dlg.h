// A dialog whose controls keep their places relative to the dialog's edges when the user resizes
// it. The dialog never becomes smaller than it was when resizing was set up.
//
// Use: give the controls their first geometry and the dialog its first size, call InitResizing,
// then AddControl for every control that should follow the edges. Controls that are not added
// stay where they are. A subclass that places more children after a size change overrides
// resizeEvent and calls CResizeDlg::resizeEvent first.
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <vector>

class QSizeGrip;

namespace qm {

// How one edge pair of a control follows a change of the dialog's width (or height) by d.
enum class ResizeRule {
  Fixed,    // nothing moves
  Stretch,  // far edge + d
  Move,     // both edges + d
  Centre,   // the centre stays at the same fraction of the client size
  Scale,    // both edges scaled by new size / initial size
};

// The rectangle of a control whose rectangle was `initial` in a client area of `initialClient`,
// once the client area is `client`.
QRect ApplyResizeRules(const QRect& initial, ResizeRule horizontal, ResizeRule vertical,
                       const QSize& initialClient, const QSize& client);

class CResizeDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CResizeDlg(QWidget* parent = nullptr);

  // Takes the current size as the initial and minimum size and puts a size grip into the
  // bottom-right corner. A dimension that may not change is kept fixed.
  void InitResizing(bool allowWidth = true, bool allowHeight = true);

  // Registers a control at its current geometry (the dialog must still have its initial size).
  // Registering it again replaces its rules.
  void AddControl(QWidget* control, ResizeRule horizontal, ResizeRule vertical);

  QSizeGrip* sizeGrip() const { return sizeGrip_; }
  QSize initialSize() const { return initialSize_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Entry {
    QWidget* control;
    QRect initial;
    ResizeRule horizontal;
    ResizeRule vertical;
  };

  void Layout();

  std::vector<Entry> entries_;
  QSize initialSize_;
  bool initialised_ = false;
  QSizeGrip* sizeGrip_ = nullptr;
};

}  // namespace qm
