// The dialog in which the user states a search. It shows the application-wide search condition,
// writes the user's choices back into it in a fixed order, checks the patterns and then asks for
// the search to start.
//
//   qm::CFindInFilesDlg dialog(condition, frame, selectedText);
//   QObject::connect(&dialog, &qm::CFindInFilesDlg::startSearchRequested, frame, &Frame::StartSearch);
//   dialog.SetWizardHook([](const QString& text) { return RunBuildWizard(text); });
//   dialog.exec();
//
// startSearchRequested is emitted while the dialog is still open, after the condition has been
// written and compiled; the dialog then closes with Accepted. Cancel and Esc close it with
// Rejected and write nothing.
#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/search_condition.h"
#include "ui/resizable/resize_dlg.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qm {

// The message for a size field that is not a whole number in 0 … 4000000.
inline constexpr const char* kSizeRangeMessage = QT_TRANSLATE_NOOP("QmText", "0 から 4000000 までの整数を入力してください。");
inline constexpr uint32_t kSizeLimitKb = 4000000;
// The message for a text search without a search text.
inline constexpr const char* kNoSearchTextMessage = QT_TRANSLATE_NOOP("QmText", "検索する文字列を入力してください。");

class CFindInFilesDlg : public CResizeDlg {
  Q_OBJECT

 public:
  // Control ids of the dialog's layout; control(id) returns the widget.
  enum ControlId : int {
    IdTextWizard = 1002,    // "文字列..."
    IdSearchText = 1035,    // search text, list of Strings
    IdReplaceButton = 1003, // "置換...": group references for the replacement, replace mode only
    IdReplaceText = 1038,   // replacement text, list of Replaces, replace mode only
    IdMaskWizard = 1004,    // "ファイル..."
    IdMasks = 1036,         // file masks, list of Files
    IdFolderButton = 1006,  // "フォルダ..."
    IdFolders = 1037,       // folders, list of Folders
    IdMatchCase = 1007,
    IdWholeWord = 1008,
    IdVague = 1009,         // always disabled
    IdSettings = 1010,      // always disabled
    IdSubDir = 1011,
    IdRegEx = 1012,
    IdScopeFolders = 1013,
    IdScopeOpenDocuments = 1014,
    IdScopeActiveDocument = 1015,
    IdSize = 1016,
    IdSizeMin = 1017,
    IdSizeMax = 1018,
    IdRegExFile = 1019,
    IdNoLineCmt = 1020,
    IdCreateTime = 1021,
    IdUpdateTime = 1022,
    IdAccessTime = 1023,
    IdNoBlockCmt = 1024,    // always disabled
    IdSearch = 1031,        // "検索", the default action
    IdFileList = 1032,      // "ファイル一覧"
    IdCancel = 1033,
    IdUpdateFrom = 1044,
    IdUpdateTo = 1045,
    IdCreateFrom = 1046,
    IdCreateTo = 1047,
    IdAccessFrom = 1048,
    IdAccessTo = 1049,
    IdLineComment = 1063,
    IdBlockComment1 = 1064, // always disabled
    IdBlockComment2 = 1065, // always disabled
    IdExcludeFolders = 1070, // masks of folders not to enter, list of ExcludeFolders
    IdExcludeFiles = 1071,   // masks of files to leave out, list of ExcludeFiles
  };

  // Takes the current text (search text or masks) and returns the edited text, or nothing when
  // the user cancelled.
  using WizardHook = std::function<std::optional<QString>(const QString& text)>;

  // proposedText (the selection of the active view) becomes the first item of the search list
  // without entering the history. replaceMode keeps the replacement row, whose text goes to the
  // front of Replaces when a search starts; the find command opens the dialog without it.
  CFindInFilesDlg(SearchCondition& condition, QWidget* parent = nullptr, const QString& proposedText = QString(),
                  bool replaceMode = false);

  // Called by "文字列..." (search text) and "ファイル..." (masks); without a hook they do nothing.
  void SetWizardHook(WizardHook hook) { wizardHook_ = std::move(hook); }
  // The program's text font, given to the add box of the folder picker.
  void SetTextFont(const QFont& font) { textFont_ = font; }

  // Opens with these folders (";" between them) above the history and the scope "指定したフォルダ":
  // a start asked to search a folder.
  void ProposeFolders(const QString& folders);

  QWidget* control(int id) const;
  // The replacement text as the user gave it (also when empty), in replace mode.
  std::string replacementText() const;

 signals:
  // The condition holds the search; the receiver starts it (no hooks, application condition).
  void startSearchRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the controls say, in the condition's terms.
  struct Fields {
    std::string searchText, replaceText, masks, folders, excludeFolders, excludeFiles;
    int32_t matchCase = 0, wholeWord = 0, vague = 0, subDir = 0, sphere = kScopeFolders;
    int32_t noLineCmt = 0, noBlockCmt = 0, regEx = 0, regExFile = 0;
    std::string lineComment, blockComment1, blockComment2;
    int32_t size = 0;
    uint32_t sizeMin = 0, sizeMax = 0;
    int32_t updateTime = 0, createTime = 0, accessTime = 0;
    FileTime updateFrom = 0, updateTo = 0, createFrom = 0, createTo = 0, accessFrom = 0, accessTo = 0;
  };

  void BuildControls();
  void PlaceControls();
  void ShowCondition(const QString& proposedText);
  void ApplyEnabling();
  bool ReadControls(Fields& fields);
  bool ReadSize(QLineEdit* edit, uint32_t& value);
  bool Commit(int32_t fileList);
  void StartFromDialog(int32_t fileList);
  void RunWizard(QComboBox* list);
  void PickFolders();
  void OfferGroupReferences();
  int32_t scope() const;
  void ShowMessage(const QString& text);

  SearchCondition& condition_;
  const bool replaceMode_;
  WizardHook wizardHook_;
  std::optional<QFont> textFont_;
  std::map<int, QWidget*> controls_;
  bool forwardingWheel_ = false;

  QPushButton *textWizard_, *replaceButton_, *maskWizard_, *folderButton_, *settings_;
  QComboBox *searchText_, *replaceText_, *masks_, *folders_, *excludeFolders_, *excludeFiles_;
  QLabel *excludeFoldersLabel_, *excludeFilesLabel_;
  QCheckBox *matchCase_, *wholeWord_, *vague_, *subDir_;
  QSpinBox* context_;
  QWidget* contextRow_;
  QRadioButton *scopeFolders_, *scopeOpen_, *scopeActive_;
  QCheckBox *noLineCmt_, *noBlockCmt_;
  QLineEdit *lineComment_, *blockComment1_, *blockComment2_;
  QCheckBox *regEx_, *regExFile_;
  QCheckBox* size_;
  QLineEdit *sizeMin_, *sizeMax_;
  QCheckBox *updateTime_, *createTime_, *accessTime_;
  QDateEdit *updateFrom_, *updateTo_, *createFrom_, *createTo_, *accessFrom_, *accessTo_;
  QPushButton *search_, *cancel_, *fileList_;
  // The widgets of the top-level layout, in placing order.
  QWidget *optionsRow_, *scopeGroup_, *commentGroup_, *regExGroup_, *sizeGroup_, *dateGroup_;
};

}  // namespace qm
