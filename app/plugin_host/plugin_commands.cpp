/*
 * Connects the plug-in host to the main window. Loading turns each plug-in into one action, whose
 * identifier is ID_PLUGIN_FIRST plus its index in the host; commands_ keeps these identifiers in
 * the same order, so commands, menu items, icons and hooks all find their plug-in by that index. A
 * command runs the plug-in and may start a search with its hooks, while messages sent by a plug-in
 * can start a search, add result rows or insert text into an editor. Loading again needs
 * UnloadPlugins first, because LoadPlugins only appends to commands_.
 */
#include "app/plugin_host/plugin_commands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <utility>

#include "app/plugin_host/plugin_request.h"
#include "platform/file_system.h"
#include "platform/state_folder.h"
#include "settings/app_settings.h"
#include "ui/commands/command_ids.h"
#include "ui/commands/copy_data_target.h"
#include "ui/common/qt_text.h"
#include "ui/find_dialog/folder_picker.h"
#include "ui/main_frame/main_frame.h"
#include "ui/result_pane/page_search_result.h"
#include "ui/common/ui_text.h"

namespace qm {

namespace {

// Marked for translation here and translated at each use. The translated text is also the key by
// which the menus are found, so it must stay equal to the popup's title.
const char* const kPluginPopupTitle = QT_TRANSLATE_NOOP("QmText", "プラグイン(&P)");
const char* const kSeparatorProperty = "qm_plugin_separator";

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Without an icon the built-in picture is used. Otherwise the 256 pixels are copied row by row
// through scanLine: row 2, for example, starts at pixel 32.
QIcon IconOf(const PluginIcon& icon) {
  if (!icon) return QIcon(QStringLiteral(":/icons/plugin.svg"));
  QImage image(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    std::copy_n(icon->data() + y * 16, 16, reinterpret_cast<uint32_t*>(image.scanLine(y)));
  }
  return QIcon(QPixmap::fromImage(image));
}

// Strings from a plug-in may be null, and a std::string cannot be built from a null pointer.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

CPluginCommands::CPluginCommands(CMainFrame& frame, AppSettings& settings)
    : QObject(&frame), frame_(frame), settings_(settings), journal_(StateFolder()) {
  host_.SetErrorReport([this](int error) { ReportError(error); });
  for (QMenu* menu : frame_.menus().menusTitled(QmText::tr(kPluginPopupTitle))) {
    // The names are asked again whenever the menu opens, as the plug-ins expect.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      // Taking the old items out first keeps a popup from gaining another separator at each
      // opening.
      RemoveMenuItems(menu);
      AddMenuItems(menu);
    });
  }
  connect(&frame_, &CMainFrame::searchEnded, this, &CPluginCommands::NotifySearchEnd);
  SetPluginMessageReceiver(this, this);
}

// This body runs before host_ is destroyed, and it is the host's destructor that releases the
// plug-ins, so the receiver is already cleared by then.
CPluginCommands::~CPluginCommands() {
  // The frame is going: what a plug-in sends from its Release finds nobody.
  SetPluginMessageReceiver(nullptr, nullptr);
}

void CPluginCommands::LoadPlugins() {
  // Only the start looks for a load that ended the program: a folder chosen later is the user's
  // own new try.
  std::vector<std::string> unfinished;
  // The journal is read before LoadAll, which calls Begin and End on the same journal as it loads.
  if (std::exchange(firstLoad_, false)) unfinished = journal_.TakeUnfinished();
  host_.LoadAll(ResolveFolder(settings_.PluginPath, HomeFolder()), &journal_);
  TellLeftOut(unfinished);
  const std::vector<PluginIcon>& icons = host_.Icons();
  // LoadAll stores one icon per plug-in, an empty one included, so the index fits both lists. The
  // third plug-in gets ID_PLUGIN_FIRST + 2.
  for (int32_t i = 0; i < host_.Count(); ++i) {
    const int id = ID_PLUGIN_FIRST + i;
    QAction* action = frame_.menus().AddAction(id, QString(), IconOf(icons[static_cast<size_t>(i)]));
    action->setIconVisibleInMenu(false);
    frame_.bars().pluginToolBar()->addAction(action);
    commands_.push_back(id);
  }
  // The actions were made without a text; AddMenuItems asks the host for the names and sets them.
  for (QMenu* menu : frame_.menus().menusTitled(QmText::tr(kPluginPopupTitle))) AddMenuItems(menu);
  frame_.UpdateCommands();
}

// Leaves firstLoad_ set, so a folder chosen later in this run still takes in the unfinished load.
void CPluginCommands::TellNotLoaded() {
  frame_.statusPanes().SetPane(1, QmText::tr("プラグインを読み込まずに起動しました (--no-plugins)"));
}

// Builds one text from up to three lists and a hint. An unfinished path alone shows nothing:
// LoadAll must have refused or skipped something in this load.
void CPluginCommands::TellLeftOut(const std::vector<std::string>& unfinished) {
  const size_t count = host_.refused().size() + host_.skipped().size();
  if (count == 0) return;
  auto lines = [](const std::vector<std::string>& paths) {
    QStringList list;
    for (const std::string& path : paths) list << U("  ") + FromCodePage(path);
    return list.join(U("\n"));
  };
  QStringList parts;
  if (!host_.refused().empty()) {
    parts << QmText::tr("他のユーザーが書き込めるため、次のプラグインを読み込みませんでした:\n%1").arg(lines(host_.refused()));
  }
  if (!unfinished.empty()) {
    parts << QmText::tr("前回の起動では次のプラグインの読み込み中にプログラムが終了したため、読み込みませんでした:\n%1")
                 .arg(lines(unfinished));
  }
  // Keeps a library from being named twice: with a in unfinished and both a and b skipped, only b
  // is listed here.
  std::vector<std::string> stillSkipped;
  for (const std::string& path : host_.skipped()) {
    if (std::find(unfinished.begin(), unfinished.end(), path) == unfinished.end()) stillSkipped.push_back(path);
  }
  if (!stillSkipped.empty()) {
    parts << QmText::tr("以前の起動で読み込み中にプログラムを終了させたため、次のプラグインを読み込みませんでした:\n%1")
                 .arg(lines(stillSkipped));
  }
  if (!host_.skipped().empty()) {
    parts << QmText::tr("もう一度読み込むには、「プラグイン設定...」でそのフォルダを選び直してください。");
  }
  const QString detail = parts.join(U("\n\n"));
  // Short enough for its pane; the tool tip and the message give the names.
  frame_.statusPanes().SetPane(1, QmText::tr("読み込まなかったプラグイン: %1 個").arg(count));
  if (auto* pane = frame_.findChild<QLabel*>(U("pane1"))) pane->setToolTip(detail);
  // Told once per run, without holding the start: the window is usable behind it. A library
  // left out since an earlier start was told then; the pane's tool tip keeps naming it.
  if (host_.refused().empty() && unfinished.empty()) return;
  // Tested after the return above, so that a load with only older skips does not use up the one
  // message of this run.
  if (std::exchange(toldLeftOut_, true)) return;
  auto* box = new QMessageBox(QMessageBox::Warning, U("Quillmarsh"), detail, QMessageBox::Ok, &frame_);
  box->setObjectName(U("pluginsLeftOut"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

// The order matters: RemoveMenuItems recognises the items by commands_, so the list is cleared
// only after the menus and actions are done. The libraries go last, when no button or item leads
// to them any more.
void CPluginCommands::UnloadPlugins() {
  for (QMenu* menu : frame_.menus().menusTitled(QmText::tr(kPluginPopupTitle))) RemoveMenuItems(menu);
  // The buttons from the last to the first.
  for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) frame_.menus().RemoveAction(*it);
  commands_.clear();
  host_.UnloadAll();
}

// The popups and the tool bar share one action per plug-in, so a name set here shows in all of
// them. A plug-in that throws when asked gets an empty name.
void CPluginCommands::AddMenuItems(QMenu* popup) {
  if (commands_.empty()) return;
  // The mark lets RemoveMenuItems tell this separator from the menu's own.
  popup->addSeparator()->setProperty(kSeparatorProperty, true);
  for (size_t i = 0; i < commands_.size(); ++i) {
    QAction* action = frame_.menus().action(commands_[i]);
    const QString name = FromCodePage(host_.NameOf(static_cast<int32_t>(i)));
    action->setText(name);
    action->setToolTip(name);
    popup->addAction(action);
  }
}

// Works on the copy of the list that actions() returns, so items can go during the loop. The
// separator belongs to this popup alone and is deleted; a plug-in's action is only taken out, as
// the tool bar and other popups still use it.
void CPluginCommands::RemoveMenuItems(QMenu* popup) {
  for (QAction* action : popup->actions()) {
    if (action->property(kSeparatorProperty).toBool()) {
      delete action;
    } else if (std::find(commands_.begin(), commands_.end(), action->data().toInt()) != commands_.end()) {
      popup->removeAction(action);
    }
  }
}

bool CPluginCommands::OnCommand(int id) {
  if (id == ID_PLUGIN_SETTINGS) {
    ChooseFolder();
    return true;
  }
  if (id < ID_PLUGIN_FIRST || id > ID_PLUGIN_LAST) return false;
  // Recorded before the plug-in runs, so that NotifySearchEnd finds this identifier even for a
  // search started from within Execute.
  frame_.searchSession().setLastPluginCommand(id);
  const int32_t index = id - ID_PLUGIN_FIRST;
  // Only a result of 1 asks for a search. A plug-in that threw or an index without a plug-in gives
  // no value, which also differs from 1, and the command still counts as handled.
  if (host_.Execute(index, id) != 1) return true;
  if (const std::optional<SearchHooks> hooks = host_.HooksOf(index)) frame_.StartSearch(*hooks, false);
  return true;
}

bool CPluginCommands::OnUpdateCommand(int id, CommandState& state) {
  if (id == ID_PLUGIN_SETTINGS) {
    state.enabled = !frame_.IsSearchActive();
    return true;
  }
  if (std::find(commands_.begin(), commands_.end(), id) == commands_.end()) return false;
  // Plug-ins past the last routed identifier keep a button that cannot be used.
  state.enabled = !frame_.IsSearchActive() && id <= ID_PLUGIN_LAST;
  return true;
}

void CPluginCommands::ChooseFolder() {
  // The picker starts at the plug-in folder, or the nearest folder above it that exists (the
  // default one need not, until it is made).
  QString start = QDir::cleanPath(FromCodePage(ResolveFolder(settings_.PluginPath, HomeFolder())));
  while (!QFileInfo(start).isDir() && start != QDir::rootPath()) start = QFileInfo(start).absolutePath();
  const QString chosen = PickAnyFolder(&frame_, start, QmText::tr("プラグインﾌｫﾙﾀﾞ設定"));
  // A cancelled choice leaves the loaded plug-ins and the setting as they were.
  if (chosen.isEmpty()) return;
  UnloadPlugins();
  settings_.PluginPath = ToCodePage(chosen);
  // Started without plug-ins after a crash, the load that ended it is taken in first; choosing
  // the folder again is how a library left out for ending a start loads once more.
  if (std::exchange(firstLoad_, false)) journal_.TakeUnfinished();
  // Has to come before LoadPlugins, whose LoadAll asks the journal which libraries to skip.
  journal_.AllowFolder(ResolveFolder(settings_.PluginPath, HomeFolder()));
  LoadPlugins();
}

// What lParam holds depends on the message: a search request, a progress payload or the text to
// insert. Only an accepted search returns 1.
intptr_t CPluginCommands::OnPluginMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case QM_WM_PLUGIN_SEARCH:
      return AcceptSearch(wParam, reinterpret_cast<const PluginSearchRequest*>(lParam));
    case QM_WM_SEARCH_PROGRESS:
      ShowProgress(static_cast<int32_t>(wParam), lParam);
      return 0;
    case QM_WM_COPYDATA: {
      const auto* data = reinterpret_cast<const QmCopyData*>(lParam);
      QMdiArea* area = frame_.mdiArea();
      QMdiSubWindow* window = area->activeSubWindow() ? area->activeSubWindow() : area->currentSubWindow();
      if (data == nullptr || data->text == nullptr || window == nullptr) return 0;
      // The view with the focus in the active editor window, else the window's own widget.
      auto targetOf = [window](QWidget* widget) -> CopyDataTarget* {
        // The climb ends at the subwindow, so a target outside it is not used.
        for (; widget != nullptr && widget != window; widget = widget->parentWidget()) {
          if (auto* target = dynamic_cast<CopyDataTarget*>(widget)) return target;
        }
        return nullptr;
      };
      CopyDataTarget* target = targetOf(window->focusWidget());
      if (target == nullptr) target = targetOf(window->widget());
      if (target != nullptr) target->InsertCopyData(data->text);
      return 0;
    }
    default:
      return 0;
  }
}

// Refuses with 0 while a search is active, or when the identifier names no loaded plug-in. The
// subtraction is signed, so ID_PLUGIN_FIRST - 1 gives -1 and is turned away.
intptr_t CPluginCommands::AcceptSearch(uintptr_t commandId, const PluginSearchRequest* request) {
  const int64_t index = static_cast<int64_t>(commandId) - ID_PLUGIN_FIRST;
  if (request == nullptr || index < 0 || index >= host_.Count() || frame_.IsSearchActive()) return 0;
  // The hooks are fetched before the request is applied, so a plug-in that throws here leaves the
  // search condition unchanged.
  const std::optional<SearchHooks> hooks = host_.HooksOf(static_cast<int32_t>(index));
  if (!hooks) return 0;
  ApplyPluginRequest(*request, frame_.pluginCondition());
  frame_.StartSearch(*hooks, true);
  return 1;
}

void CPluginCommands::ShowProgress(int32_t code, intptr_t payload) {
  // Cast before the code is known, but read only in the two cases whose payload is a file result;
  // for the others it is a string.
  const auto* file = reinterpret_cast<const QmFileResult*>(payload);
  switch (code) {
    case QM_PROGRESS_PATH:
      frame_.searchSession().progressSink().OnProgressPath(Text(reinterpret_cast<const char*>(payload)));
      break;
    case QM_PROGRESS_PATTERN:
      // A null pattern clears the pane instead.
      if (payload != 0) {
        frame_.searchSession().progressSink().OnPatternText(reinterpret_cast<const char*>(payload));
      } else {
        frame_.statusPanes().SetPane(3, QString());
      }
      break;
    case QM_PROGRESS_FILE_RESULT: {
      if (file == nullptr) break;
      std::vector<LineHit> hits;
      // A count with a null array reads nothing, and neither does a count of zero or less. The
      // same holds for the spans of each line.
      for (int32_t h = 0; h < file->hitCount && file->hits != nullptr; ++h) {
        const QmHitLine& line = file->hits[h];
        LineHit hit{line.line, Text(line.text), {}};
        for (int32_t s = 0; s < line.spanCount && line.spans != nullptr; ++s)
          hit.spans.push_back({line.spans[s].offset, line.spans[s].length});
        hits.push_back(std::move(hit));
      }
      SearchResultStore& store = frame_.store();
      const int32_t index = store.findOrAddByPath(Text(file->name), Text(file->folder), true);
      // The hits go into the store first, because the model is handed only the file's id and the
      // position returned here, not the hits themselves.
      const size_t first = store.appendHits(index, std::move(hits));
      frame_.bars().resultPage()->model()->AppendFileResult(store.idAt(index), first);
      break;
    }
    case QM_PROGRESS_SPANS: {
      if (file == nullptr) break;
      // Flattens the spans of all lines into one list, without line numbers or texts: lines with
      // two spans and one span give three pairs. These go straight to the page and not into the
      // store.
      std::vector<std::pair<int32_t, int32_t>> pairs;
      for (int32_t h = 0; h < file->hitCount && file->hits != nullptr; ++h) {
        const QmHitLine& line = file->hits[h];
        for (int32_t s = 0; s < line.spanCount && line.spans != nullptr; ++s)
          pairs.emplace_back(line.spans[s].offset, line.spans[s].length);
      }
      frame_.bars().resultPage()->AppendPairListing(Text(file->folder), Text(file->name), pairs);
      break;
    }
    default:
      // The end (3) is the worker's to send: from a plug-in it would end a search that still runs.
      break;
  }
}

// Zero means no plug-in command to tell. If the plug-in has been unloaded since, the host finds no
// object at the index and does nothing.
void CPluginCommands::NotifySearchEnd() {
  const int id = frame_.searchSession().lastPluginCommand();
  if (id != 0) host_.SearchFinished(id - ID_PLUGIN_FIRST, id);
}

// Reached from the host when a call into a plug-in throws; the code is errno as it stood when the
// exception was caught.
void CPluginCommands::ReportError(int errorCode) {
  frame_.ShowMessage(QmText::tr("エラーが発生しました:\n") + FromCodePage(SystemErrorText(errorCode)));
}

}  // namespace qm
