// A docking bar whose size the user drags and which keeps its three sizes (docked along the top
// or bottom, docked at a side, floating) in the settings file between runs. Its handle is a
// gripper and a close button, without a caption: along the left edge while it is docked at the
// top or the bottom, along the top edge otherwise.
#pragma once

#include <QDockWidget>
#include <QSize>
#include <string>

#include "settings/profile_formats.h"

class QToolButton;

namespace qm {

// The handle of a CGripBar: two raised lines to drag the bar by, and a 13 x 13 close button.
// Mouse presses outside the button go on to the bar, which moves, floats and docks it.
class GripHandle final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtonSize = 13;
  static constexpr int kThickness = kButtonSize + 4;

  explicit GripHandle(QDockWidget* bar);

  // Along the left edge (the bar docked at the top or the bottom) or along the top edge.
  bool alongLeftEdge() const;
  QToolButton* closeButton() const { return close_; }

  QSize sizeHint() const override { return {kThickness, kThickness}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QDockWidget* bar_;
  QToolButton* close_;
};

class CGripBar : public QDockWidget {
  Q_OBJECT

 public:
  // The default size is the first value of all three sizes.
  CGripBar(const QString& title, QWidget* parent, QSize defaultSize, int controlId);

  GripHandle* handle() const { return handle_; }
  // Docked at the top or the bottom the handle runs down the left edge, else along the top; the
  // bar follows its own moves, the frame calls this after it docked the bar itself.
  void PlaceHandle();

  int controlId() const { return controlId_; }
  const BarSizes& sizes() const { return sizes_; }
  // Reads the six sizes with the current ones as defaults; a size below its minimum becomes the
  // minimum. The caller applies them with ApplySize once the bar is docked. The close button
  // saves them under the same prefix.
  void LoadState(Profile& profile, const std::string& prefix);
  // Takes the bar's current size into the size of its present docking, then writes all six.
  void SaveState(Profile& profile, const std::string& prefix);
  // Takes the bar's current size into the size of its present docking (a hidden bar keeps them).
  void CaptureSize();
  // Gives the bar the size that belongs to its present docking.
  void ApplySize();

 protected:
  // The close button hides the bar; its size is kept for the next show.
  void closeEvent(QCloseEvent* event) override;

 private:
  int controlId_;
  GripHandle* handle_;
  BarSizes sizes_;
  Profile* profile_ = nullptr;
  std::string prefix_;
};

}  // namespace qm
