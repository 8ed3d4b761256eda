// The main window's side of the plug-ins: their tool-bar buttons and menu items, the plug-in
// folder command, the command route, the search requests and progress rows they send, and the
// end-of-search notice.
#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>

#include "app/plugins/plugin_host.h"
#include "app/plugins/plugin_request.h"
#include "platform/file_system.h"
#include "settings/app_settings.h"
#include "ui/commands/command_ids.h"
#include "ui/commands/copy_data_target.h"
#include "ui/common/qt_text.h"
#include "ui/find_dialog/folder_picker.h"
#include "ui/main_frame/main_frame.h"
#include "ui/main_frame/plugin_messages.h"
#include "ui/result_pane/page_search_result.h"

namespace qm {

namespace {

// Compared with a menu's title to find the popup that receives the plug-in entries.
const char* const kPluginPopupTitle = "プラグイン(&P)";
const char* const kPluginItemProperty = "qm_plugin_item";  // the separator and the items we add

// A null icon gives the bundled plug-in picture. Otherwise the pixels are a flat run of 16 x 16
// values, so row 2 starts at element 32. The rows are copied one by one because QImage decides for
// itself where each of its lines starts.
QIcon PluginIconImage(const PluginIcon& icon) {
  if (!icon) return QIcon(QStringLiteral(":/icons/plugin.svg"));
  QImage image(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    std::copy_n(icon->data() + y * 16, 16, reinterpret_cast<uint32_t*>(image.scanLine(y)));
  }
  return QIcon(QPixmap::fromImage(image));
}

// Plug-ins hand over C strings that may be null, and building a std::string from a null pointer is
// undefined behaviour.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Needs the two menu lists filled first, since it hooks the plug-in popups it finds in them. It
// loads nothing itself: LoadPlugins does that through the host made here.
void CMainFrame::CreatePluginSide() {
  plugins_ = std::make_unique<PluginHost>();
  plugins_->SetErrorReport([this](int error) {
    ShowMessage(QString::fromUtf8("エラーが発生しました:\n") + FromCodePage(SystemErrorText(error)));
  });
  for (auto* menus : {&noDocumentMenus_, &documentMenus_}) {
    for (QMenu* menu : *menus) {
      if (menu->title() != QString::fromUtf8(kPluginPopupTitle)) continue;
      // The names are asked again whenever the menu opens, as the plug-ins expect.
      connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        RemovePluginMenuItems(menu);
        AddPluginMenuItems(menu);
      });
    }
  }
  // ShowSearchEnd emits searchEnded as its last step, so a plug-in hears of the end after the
  // result page and the status panes are up to date.
  connect(this, &CMainFrame::searchEnded, this, &CMainFrame::NotifyPluginSearchEnd);
  SetPluginMessageReceiver(this, this);
}

// Makes one action per loaded plug-in. The position in pluginActions_, the plug-in's index in the
// host and the identifier minus ID_PLUGIN_FIRST are the same number, and the command and menu code
// converts between them by plain arithmetic, so the order must not change.
void CMainFrame::LoadPlugins() {
  const std::string folder =
      context_.settings ? ResolveFolder(context_.settings->PluginPath, HomeFolder()) : std::string();
  plugins_->LoadAll(folder);
  if (!plugins_->refused().empty()) {
    QStringList names;
    for (const std::string& path : plugins_->refused()) names << FromCodePage(path);
    SetStatusPane(1, QString::fromUtf8("他のユーザーが書き込めるため読み込まなかったプラグイン: ") +
                         names.join(QStringLiteral(", ")));
  }
  const std::vector<PluginIcon>& icons = plugins_->Icons();
  for (int32_t i = 0; i < plugins_->Count(); ++i) {
    const int id = ID_PLUGIN_FIRST + i;
    auto* action = new QAction(PluginIconImage(icons[static_cast<size_t>(i)]), QString(), this);
    action->setData(id);
    action->setIconVisibleInMenu(false);
    // Starts disabled; the UpdateCommands at the end of this method decides the real state.
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    actions_[id] = action;
    pluginActions_.push_back(action);
    pluginBar_->addAction(action);
  }
  // This first fill also gives the actions their names and tool tips, so the tool-bar buttons have
  // them before any menu was opened.
  for (auto* menus : {&noDocumentMenus_, &documentMenus_}) {
    for (QMenu* menu : *menus) {
      if (menu->title() == QString::fromUtf8(kPluginPopupTitle)) AddPluginMenuItems(menu);
    }
  }
  UpdateCommands();
}

// The order matters. The menus are emptied while pluginActions_ still tells which items are
// plug-ins, then the actions go, and the libraries last. Each action also leaves actions_, because
// the idle timer's UpdateCommands walks that map and would touch a deleted action.
void CMainFrame::UnloadPlugins() {
  for (auto* menus : {&noDocumentMenus_, &documentMenus_}) {
    for (QMenu* menu : *menus) RemovePluginMenuItems(menu);
  }
  for (auto it = pluginActions_.rbegin(); it != pluginActions_.rend(); ++it) {
    pluginBar_->removeAction(*it);
    actions_.erase((*it)->data().toInt());
    delete *it;
  }
  pluginActions_.clear();
  plugins_->UnloadAll();
}

// Without plug-ins not even the separator is added. The two plug-in popups share the same action
// objects; just the separator is made anew for each popup and each opening.
void CMainFrame::AddPluginMenuItems(QMenu* popup) {
  if (pluginActions_.empty()) return;
  popup->addSeparator()->setProperty(kPluginItemProperty, true);
  for (size_t i = 0; i < pluginActions_.size(); ++i) {
    QAction* action = pluginActions_[i];
    const QString name = FromCodePage(plugins_->NameOf(static_cast<int32_t>(i)));
    action->setText(name);
    action->setToolTip(name);
    popup->addAction(action);
  }
}

// Walks the list that actions() returned by value, so removing items does not disturb the loop.
// The marked separator is deleted because the next fill makes a new one; plug-in actions are just
// taken out, as the tool bar and the other popup still use them.
void CMainFrame::RemovePluginMenuItems(QMenu* popup) {
  for (QAction* action : popup->actions()) {
    if (action->property(kPluginItemProperty).toBool()) {
      popup->removeAction(action);
      delete action;
    } else if (std::find(pluginActions_.begin(), pluginActions_.end(), action) != pluginActions_.end()) {
      popup->removeAction(action);
    }
  }
}

// Returns whether the identifier was one of the plug-in commands, even when the plug-in then asked
// for nothing.
bool CMainFrame::OnPluginCommand(int id) {
  if (id == ID_PLUGIN_SETTINGS) {
    ChoosePluginFolder();
    return true;
  }
  if (id < ID_PLUGIN_FIRST || id > ID_PLUGIN_LAST) return false;
  // Recorded before the plug-in runs, so a search that it requests from inside Execute already has
  // an addressee for its end notice.
  setLastPluginCommand(id);
  const int32_t index = id - ID_PLUGIN_FIRST;
  // Just a return value of 1 asks for a search with the plug-in's hooks; it then uses the user's
  // own condition, not the plug-in's.
  if (plugins_->Execute(index, id) != 1) return true;
  if (const std::optional<SearchHooks> hooks = plugins_->HooksOf(index)) StartSearch(*hooks, false);
  return true;
}

bool CMainFrame::OnUpdatePluginCommand(int id, CommandState& state) {
  if (id == ID_PLUGIN_SETTINGS) {
    // The folder command unloads the plug-ins, and an active search may be using their hooks.
    state.enabled = !IsSearchActive();
    return true;
  }
  // With three plug-ins loaded, ID_PLUGIN_FIRST to ID_PLUGIN_FIRST + 2 are answered here; a higher
  // identifier is left to other handlers.
  if (id < ID_PLUGIN_FIRST || id >= ID_PLUGIN_FIRST + static_cast<int>(pluginActions_.size())) return false;
  // Plug-ins past the last routed identifier keep a button that cannot be used.
  state.enabled = !IsSearchActive() && id <= ID_PLUGIN_LAST;
  return true;
}

void CMainFrame::ChoosePluginFolder() {
  if (!context_.settings) return;
  const QString chosen = PickFolder(this, FromCodePage(context_.settings->PluginPath),
                                    QString::fromUtf8("プラグインﾌｫﾙﾀﾞ設定"), false);
  if (chosen.isEmpty()) return;
  // Cancelling has returned by now and left the loaded plug-ins alone. The old ones go before the
  // new folder is stored and read.
  UnloadPlugins();
  context_.settings->PluginPath = ToCodePage(chosen);
  LoadPlugins();
}

intptr_t CMainFrame::OnPluginMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case QM_WM_PLUGIN_SEARCH:
      return AcceptPluginSearch(wParam, reinterpret_cast<const PluginSearchRequest*>(lParam));
    case QM_WM_SEARCH_PROGRESS:
      ShowPluginProgress(static_cast<int32_t>(wParam), lParam);
      return 0;
    case QM_WM_COPYDATA: {
      const auto* data = reinterpret_cast<const QmCopyData*>(lParam);
      QMdiSubWindow* window = mdi_->activeSubWindow();
      if (data == nullptr || data->text == nullptr || window == nullptr) return 0;
      // Climbs from the focus widget to the editor window itself and stops there, so the frame is
      // not asked. The first widget that can take the text gets it.
      for (QWidget* widget = window->focusWidget() ? window->focusWidget() : window->widget(); widget;
           widget = widget == window ? nullptr : widget->parentWidget()) {
        if (auto* target = dynamic_cast<CopyDataTarget*>(widget)) {
          target->InsertCopyData(data->text);
          break;
        }
      }
      return 0;
    }
    default:
      return 0;
  }
}

// Answers 1 when the search was handed on and 0 when it was refused. The index is computed in 64
// bits, so an identifier below ID_PLUGIN_FIRST becomes negative and fails the range check.
intptr_t CMainFrame::AcceptPluginSearch(uintptr_t commandId, const PluginSearchRequest* request) {
  const int64_t index = static_cast<int64_t>(commandId) - ID_PLUGIN_FIRST;
  if (request == nullptr || index < 0 || index >= plugins_->Count() || IsSearchActive()) return 0;
  const std::optional<SearchHooks> hooks = plugins_->HooksOf(static_cast<int32_t>(index));
  if (!hooks) return 0;
  // Filled in after all the checks, so a refused request leaves the plug-in condition as it was.
  ApplyPluginRequest(*request, pluginCondition());
  StartSearch(*hooks, true);
  return 1;
}

void CMainFrame::ShowPluginProgress(int32_t code, intptr_t payload) {
  // The payload's type depends on the code: a C string for a path or pattern, a QmFileResult for
  // the other two. This pointer is used just in the cases where it is one.
  const auto* file = reinterpret_cast<const QmFileResult*>(payload);
  switch (code) {
    case QM_PROGRESS_PATH:
      // Goes through the same sink as the worker's reports, so it is shown with the next batch,
      // and a newer path may replace it before then.
      search_.progressSink().OnProgressPath(Text(reinterpret_cast<const char*>(payload)));
      break;
    case QM_PROGRESS_PATTERN:
      if (payload != 0) {
        search_.progressSink().OnPatternText(reinterpret_cast<const char*>(payload));
      } else {
        SetStatusPane(3, QString());
      }
      break;
    case QM_PROGRESS_FILE_RESULT: {
      if (file == nullptr) break;
      std::vector<LineHit> hits;
      // A null array counts as empty whatever its count says, here and for the spans below. Texts
      // and spans are copied into the store's own types.
      for (int32_t h = 0; h < file->hitCount && file->hits != nullptr; ++h) {
        const QmHitLine& line = file->hits[h];
        LineHit hit{line.line, Text(line.text), {}};
        for (int32_t s = 0; s < line.spanCount && line.spans != nullptr; ++s)
          hit.spans.push_back({line.spans[s].offset, line.spans[s].length});
        hits.push_back(std::move(hit));
      }
      // Adds the file and its hits to the store first, because the page is given just their
      // positions in it.
      const int32_t index = store().findOrAddByPath(Text(file->name), Text(file->folder), true);
      const size_t first = store().appendHits(index, std::move(hits));
      resultPage_->AppendFileResult(index, first);
      break;
    }
    case QM_PROGRESS_SPANS: {
      if (file == nullptr) break;
      std::vector<std::pair<int32_t, int32_t>> pairs;
      // The spans of all lines are joined into one list: two lines with two and one spans give
      // three pairs, without their line numbers.
      for (int32_t h = 0; h < file->hitCount && file->hits != nullptr; ++h) {
        const QmHitLine& line = file->hits[h];
        for (int32_t s = 0; s < line.spanCount && line.spans != nullptr; ++s)
          pairs.emplace_back(line.spans[s].offset, line.spans[s].length);
      }
      resultPage_->AppendPairListing(Text(file->folder), Text(file->name), pairs);
      break;
    }
    default:
      // The end (3) is the worker's to send: from a plug-in it would end a search that still runs.
      break;
  }
}

void CMainFrame::NotifyPluginSearchEnd() {
  const int id = lastPluginCommand();
  // An identifier of 0 means that no plug-in command is recorded, so nobody is notified.
  if (id != 0) plugins_->SearchFinished(id - ID_PLUGIN_FIRST, id);
}

}  // namespace qm
