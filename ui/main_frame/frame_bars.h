// The main window's bars: the main, plug-in and search tool bars, and the docking bars with their
// pages (the result list with the replace bar under it, the file list, the preview), whose sizes
// and layout are kept in the settings file. The preview follows the result list's current row.
#pragma once

#include <QFont>
#include <functional>
#include <memory>

#include "ui/main_frame/frame_context.h"

class QMainWindow;
class QMdiArea;
class QToolBar;

namespace qm {

class CGripBar;
class ColumnWidthStore;
class CPageFilelist;
class CPageSearchResult;
class CPreviewPane;
class CReplaceBar;
class FrameMenus;
class SearchResultStore;

class FrameBars {
 public:
  // What the bars ask of the window they belong to.
  struct Hooks {
    std::function<void(int)> run;          // a command chosen on a page
    std::function<void()> updateCommands;  // evaluate every command's rule
  };

  // Every bar is parented to window and docked there; the tool bars show the actions of menus,
  // the file list the windows of mdi, the pages the results in store.
  FrameBars(QMainWindow& window, const FrameContext& context, SearchResultStore& store, FrameMenus& menus,
            QMdiArea& mdi, Hooks hooks);
  // The result page goes first: it writes its column widths as it goes and reads the store until then.
  ~FrameBars();

  // The docking bars' sizes and the one block of every bar's side, position and visibility.
  void RestoreLayout();
  void SaveLayout();
  // Shows a docking bar at its stored size, or hides it and stores its size.
  void ToggleBar(CGripBar* bar);
  // The result and file-list bars take the sizes of their present docking (once the window is shown).
  void ApplySizes();
  void ApplyFont(const QFont& font);
  // The settings changed in place: the result list's copy columns and colour, the preview's encodings.
  void ApplySettings();

  QToolBar* mainToolBar() const { return mainBar_; }
  QToolBar* searchToolBar() const { return searchBar_; }
  QToolBar* pluginToolBar() const { return pluginBar_; }
  CGripBar* resultBar() const { return resultBar_; }
  CGripBar* fileListBar() const { return fileListBar_; }
  CGripBar* previewBar() const { return previewBar_; }
  CPageSearchResult* resultPage() const { return resultPage_; }
  // Under the result list: the preview, replace and undo of a replace in files.
  CReplaceBar* replaceBar() const { return replaceBar_; }
  CPageFilelist* fileListPage() const { return fileListPage_; }
  CPreviewPane* previewPage() const { return previewPage_; }

 private:
  void CreateToolBars(FrameMenus& menus);
  void CreateDockingBars(SearchResultStore& store, QMdiArea& mdi);
  // The preview follows the result list's current row (-1: none), while its bar is shown.
  void ShowPreview(int row);
  // The settings key prefix of a docking bar's sizes.
  const char* PrefixOf(const CGripBar* bar) const;

  QMainWindow& window_;
  const FrameContext& context_;
  Hooks hooks_;
  std::unique_ptr<ColumnWidthStore> columnWidths_;
  QToolBar* mainBar_ = nullptr;
  QToolBar* searchBar_ = nullptr;
  QToolBar* pluginBar_ = nullptr;
  CGripBar* resultBar_ = nullptr;
  CGripBar* fileListBar_ = nullptr;
  CGripBar* previewBar_ = nullptr;
  CPageSearchResult* resultPage_ = nullptr;
  CReplaceBar* replaceBar_ = nullptr;
  CPageFilelist* fileListPage_ = nullptr;
  CPreviewPane* previewPage_ = nullptr;
};

}  // namespace qm
