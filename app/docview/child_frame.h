// The editor window of one view: it asks whether to save a modified document before its last
// window closes, keeps the file-list tabs current, and copies its document's name or path.
#pragma once

#include <QMdiSubWindow>
#include <functional>

#include "ui/commands/command_target.h"

namespace qm {

class CQuillmarshDoc;
class CQuillmarshView;
class CPageFilelist;

class CChildFrame final : public QMdiSubWindow, public CommandTarget {
  Q_OBJECT

 public:
  // save: saves the document (asking for a name when it has none); false when it was not saved.
  CChildFrame(CQuillmarshView* view, CPageFilelist* fileList, std::function<bool(CQuillmarshDoc&)> save);
  ~CChildFrame() override;

  CQuillmarshView* view() const { return view_; }
  CQuillmarshDoc& document() const;

  // Activated: the file-list tab shows this window's title now.
  void OnActivated();

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The question before the last window of a modified document closes; false: keep it open.
  bool AskToSave();

  CQuillmarshView* view_;
  CPageFilelist* fileList_;
  std::function<bool(CQuillmarshDoc&)> save_;
};

}  // namespace qm
