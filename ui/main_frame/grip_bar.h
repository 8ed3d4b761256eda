// A docking bar whose size the user drags and which keeps its three sizes (docked along the top
// or bottom, docked at a side, floating) in the settings file between runs.
#pragma once

#include <QDockWidget>
#include <QSize>
#include <string>

#include "settings/profile_formats.h"

namespace qm {

class CGripBar : public QDockWidget {
  Q_OBJECT

 public:
  // The default size is the first value of all three sizes.
  CGripBar(const QString& title, QWidget* parent, QSize defaultSize, int controlId);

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
  BarSizes sizes_;
  Profile* profile_ = nullptr;
  std::string prefix_;
};

}  // namespace qm
