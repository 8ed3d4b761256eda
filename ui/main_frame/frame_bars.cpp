/*
 * Builds the main window's tool bars and docking bars, puts the pages into the docking bars, and
 * passes fonts, settings and the stored layout on to them. Construction makes and places
 * everything; RestoreLayout then lays the profile's values over that arrangement, and SaveLayout
 * writes them back. The layout is kept in two parts, each docking bar's own state under its prefix
 * and one block from QMainWindow for the whole window. A change of row in the result list runs
 * through ShowPreview to the preview pane, and commands leave through hooks_.
 */
#include "ui/main_frame/frame_bars.h"

#include <QTableView>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <span>
#include <utility>

#include "platform/profile.h"
#include "settings/app_settings.h"
#include "settings/profile_formats.h"
#include "ui/commands/command_ids.h"
#include "ui/common/ui_text.h"
#include "ui/file_list/page_filelist.h"
#include "ui/main_frame/document_host.h"
#include "ui/main_frame/frame_commands.h"
#include "ui/main_frame/frame_menus.h"
#include "ui/main_frame/grip_bar.h"
#include "ui/options/color_button.h"
#include "ui/preview/preview_pane.h"
#include "ui/replace/replace_bar.h"
#include "ui/result_pane/page_search_result.h"

namespace qm {

namespace {

constexpr int kResultBarDefaultWidth = 220;
constexpr int kResultBarDefaultHeight = 150;
constexpr int kFileListBarDefaultWidth = 260;
constexpr int kFileListBarDefaultHeight = 20;
constexpr int kPreviewBarDefaultWidth = 420;
constexpr int kPreviewBarDefaultHeight = 300;

// The result list's column widths in section "ListCtrls".
class ProfileColumnWidths final : public ColumnWidthStore {
 public:
  explicit ProfileColumnWidths(Profile& profile) : profile_(profile) {}
  std::optional<std::vector<int32_t>> LoadColumnWidths(int32_t listId) override {
    return ReadColumnWidths(profile_, listId, ResultRowModel::kColumnCount);
  }
  void SaveColumnWidths(int32_t listId, const std::vector<int32_t>& widths) override {
    WriteColumnWidths(profile_, listId, widths);
  }

 private:
  // Held by reference, so the profile has to outlive this object.
  Profile& profile_;
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

FrameBars::FrameBars(QMainWindow& window, const FrameContext& context, SearchResultStore& store, FrameMenus& menus,
                     QMdiArea& mdi, Hooks hooks)
    : window_(window), context_(context), hooks_(std::move(hooks)) {
  CreateToolBars(menus);
  CreateDockingBars(store, mdi);
}

FrameBars::~FrameBars() {
  // The result page holds a bare pointer to columnWidths_, a member that goes away right after
  // this body. The bar, with the page inside it, is therefore deleted here and not left to the
  // window, which would delete it later. Both pointers are null before the deletion starts.
  resultPage_ = nullptr;
  delete std::exchange(resultBar_, nullptr);
}

void FrameBars::CreateToolBars(FrameMenus& menus) {
  auto makeBar = [this](const char* name, const QString& title) {
    auto* bar = new QToolBar(title, &window_);
    // QMainWindow matches bars to a saved state by object name, so a name has to be unique and
    // stay the same between runs.
    bar->setObjectName(U(name));
    bar->setIconSize(QSize(16, 16));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setMovable(true);
    return bar;
  };
  pluginBar_ = makeBar("plugin_toolbar", QmText::tr("プラグイン"));
  searchBar_ = makeBar("search_toolbar", QmText::tr("検索"));
  mainBar_ = makeBar("main_toolbar", QmText::tr("標準"));
  for (const auto& button : MainToolBarButtons()) {
    // An id of 0 in the table stands for a gap between groups, not for a command.
    if (button.id == 0) {
      mainBar_->addSeparator();
    } else {
      mainBar_->addAction(menus.action(button.id));
    }
  }
  for (const auto& button : SearchToolBarButtons()) searchBar_->addAction(menus.action(button.id));
  // One row: the main bar, the plug-in bar to its right, then the search bar.
  window_.addToolBar(Qt::TopToolBarArea, mainBar_);
  window_.addToolBar(Qt::TopToolBarArea, pluginBar_);
  window_.addToolBar(Qt::TopToolBarArea, searchBar_);
}

void FrameBars::CreateDockingBars(SearchResultStore& store, QMdiArea& mdi) {
  // The names the user reads in the tool bars' context menu; the layout is kept under the
  // internal names.
  fileListBar_ = new CGripBar(QmText::tr("ﾌｧｲﾙﾘｽﾄ"), &window_, QSize(kFileListBarDefaultWidth, kFileListBarDefaultHeight),
                              kFileListBarId);
  fileListBar_->setObjectName(U("filelist"));
  fileListBar_->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
  fileListPage_ = new CPageFilelist(&mdi, hooks_.run, fileListBar_);
  fileListBar_->setWidget(fileListPage_);

  resultBar_ = new CGripBar(QmText::tr("検索結果"), &window_, QSize(kResultBarDefaultWidth, kResultBarDefaultHeight),
                            kResultBarId);
  resultBar_->setObjectName(U("compare_result"));
  resultBar_->setAllowedAreas(Qt::AllDockWidgetAreas);
  // Made before the page, which gets only a bare pointer to it. The profile is dereferenced
  // without a test, so the context must carry one.
  columnWidths_ = std::make_unique<ProfileColumnWidths>(*context_.profile);
  resultPage_ = new CPageSearchResult(store, columnWidths_.get(), resultBar_);
  resultPage_->ApplyFont(context_.viewFont ? context_.viewFont() : QFont());
  // The preview page does not exist yet at this call, which is why ApplySettings tests
  // previewPage_ and why the encoding rule is set separately further down.
  ApplySettings();
  QObject::connect(resultPage_, &CPageSearchResult::fontChangeRequested, &window_, [this] { hooks_.run(ID_VIEW_FONT); });
  auto* resultBox = new QWidget(resultBar_);
  auto* resultLayout = new QVBoxLayout(resultBox);
  resultLayout->setContentsMargins(0, 0, 0, 0);
  resultLayout->setSpacing(0);
  // A dock holds a single widget, so the page moves from the bar into a box that it shares with
  // the replace bar.
  resultPage_->setParent(resultBox);
  resultLayout->addWidget(resultPage_, 1);
  replaceBar_ = new CReplaceBar(store, resultPage_, resultBox);
  replaceBar_->ApplyFont(context_.viewFont ? context_.viewFont() : QFont());
  resultLayout->addWidget(replaceBar_);
  if (const AppSettings* settings = context_.settings) {
    // The function reads the setting each time it is called, so a later change of BackupFile
    // counts without setting the source again. It keeps the pointer, and the settings must live as
    // long as it may be called.
    replaceBar_->SetBackupSource([settings] { return settings->BackupFile != 0; });
  }
  replaceBar_->SetDocumentReplacer(context_.documents);
  resultBar_->setWidget(resultBox);

  window_.addDockWidget(Qt::TopDockWidgetArea, fileListBar_);
  window_.addDockWidget(Qt::BottomDockWidgetArea, resultBar_);

  // The preview: hidden until asked for, and then it reads only the files the user selects.
  previewBar_ = new CGripBar(QmText::tr("プレビュー"), &window_, QSize(kPreviewBarDefaultWidth, kPreviewBarDefaultHeight),
                             kPreviewBarId);
  previewBar_->setObjectName(U("preview"));
  previewBar_->setAllowedAreas(Qt::AllDockWidgetAreas);
  previewPage_ = new CPreviewPane(store, previewBar_);
  previewPage_->SetViewFont(context_.viewFont ? context_.viewFont() : QFont());
  if (context_.condition) previewPage_->SetEncodingRule(context_.condition->Encoding);
  previewBar_->setWidget(previewPage_);
  window_.addDockWidget(Qt::RightDockWidgetArea, previewBar_);
  // This is only the starting state: RestoreLayout can show the bar again from the stored block.
  previewBar_->hide();
  // Connected only now because ShowPreview uses both the preview bar and its page.
  QObject::connect(resultPage_, &CPageSearchResult::currentRowChanged, &window_, [this](int row) { ShowPreview(row); });
}

void FrameBars::ShowPreview(int row) {
  // Rows chosen while the bar is hidden are dropped, so no file is read for them; ToggleBar makes
  // up for it when the bar appears. isHidden asks about the bar itself, whereas isVisible would
  // also be false while the main window is not on screen.
  if (previewBar_->isHidden()) return;
  // An invalid index has row -1, which is what arrives when the list has no current row.
  if (row < 0) {
    previewPage_->Clear();
    return;
  }
  const RowTarget target = resultPage_->model()->Target(row);
  previewPage_->ShowRow(target.folder, target.name, target.line, target.id);
}

void FrameBars::ApplySettings() {
  // Without settings the page keeps the copy columns and match color it has.
  if (const AppSettings* settings = context_.settings) {
    resultPage_->SetCopyColumns({settings->CopyFolder != 0, settings->CopyFilename != 0, settings->CopyLineNum != 0,
                                 settings->CopyLineText != 0});
    resultPage_->SetMatchColor(ToQColor(settings->ColorMatchBK));
  }
  if (previewPage_ && context_.condition) previewPage_->SetEncodingRule(context_.condition->Encoding);
}

void FrameBars::ApplyFont(const QFont& font) {
  resultPage_->ApplyFont(font);
  replaceBar_->ApplyFont(font);
  previewPage_->SetViewFont(font);
}

const char* FrameBars::PrefixOf(const CGripBar* bar) const {
  if (bar == resultBar_) return kResultBarPrefix;
  if (bar == fileListBar_) return kFileListBarPrefix;
  // Every bar other than the two above lands here, so a further docking bar needs its own case, or
  // it would share the preview's stored values.
  return kPreviewBarPrefix;
}

void FrameBars::RestoreLayout() {
  Profile& profile = *context_.profile;
  for (CGripBar* bar : {resultBar_, fileListBar_, previewBar_}) bar->LoadState(profile, PrefixOf(bar));
  // One block holds every bar's side, position, visibility and floating state.
  if (auto layout = ReadDockLayout(profile)) {
    window_.restoreState(
        QByteArray(reinterpret_cast<const char*>(layout->data()), static_cast<qsizetype>(layout->size())));
  }
  // Runs after restoreState, which sets dock sizes of its own and would undo sizes applied
  // earlier. The preview bar is not included; it gets its ApplySize in ToggleBar.
  ApplySizes();
  resultBar_->PlaceHandle();
  fileListBar_->PlaceHandle();
}

// Has to run while all the bars still exist, so before the destructor, which deletes the result
// bar.
void FrameBars::SaveLayout() {
  Profile& profile = *context_.profile;
  for (CGripBar* bar : {resultBar_, fileListBar_, previewBar_}) bar->SaveState(profile, PrefixOf(bar));
  // Kept in a variable because the span below only points into its bytes.
  const QByteArray layout = window_.saveState();
  WriteDockLayout(profile, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(layout.constData()),
                                                    static_cast<size_t>(layout.size())));
}

void FrameBars::ApplySizes() {
  resultBar_->ApplySize();
  fileListBar_->ApplySize();
}

void FrameBars::ToggleBar(CGripBar* bar) {
  if (bar->isHidden()) {
    // The stored state is loaded before the bar is shown and its size applied after; on the way
    // out the state is saved while the bar is still showing.
    bar->LoadState(*context_.profile, PrefixOf(bar));
    bar->show();
    bar->ApplySize();
  } else {
    bar->SaveState(*context_.profile, PrefixOf(bar));
    bar->hide();
  }
  // Called after the change, so whatever it asks about the bar gets the new state.
  hooks_.updateCommands();
  // Brings the preview up to the row chosen while it was hidden. When the bar has just been
  // closed, ShowPreview returns at once.
  if (bar == previewBar_) ShowPreview(resultPage_->list()->currentIndex().row());
}

}  // namespace qm
