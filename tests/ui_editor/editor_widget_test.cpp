// The editor windows driven as a person drives them: keys of the key table, an input method,
// the mouse with the selection timer, dragging between views, the dialogs, printing to PDF, and
// what the view draws.
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "settings/profile_formats.h"
#include "editor/model/syntax.h"
#include "editor/model/text_buffer.h"
#include "ui/editor/editor_dialogs.h"
#include "ui/editor/text_edit_view.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "ui/commands/command_ids.h"

using namespace qm;

namespace {

// Decodes the bytes as UTF-8 whatever the locale, so the Japanese literals in the tests compare
// equal to the strings the dialogs show.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Colours that the image checks can tell apart.
constexpr uint32_t kBackground = Rgb(255, 255, 255);
// The text, selection and margin colours differ from one another and from white by more than
// HasColour's tolerance in at least one channel. A replacement colour has to keep that distance,
// or a check could match the wrong part of the picture.
constexpr uint32_t kText = Rgb(0, 0, 0);
constexpr uint32_t kSelection = Rgb(0, 0, 200);
constexpr uint32_t kMargin = Rgb(230, 230, 230);

// The packed value holds red in the low byte, green in the next and blue in the third, so
// 0x00C80000 becomes QColor(0, 0, 200). QColor takes red first, and swapping the shifts would turn
// the blue selection colour red in the checks.
QColor Q(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Sets just the colours the image checks compare with; other indexes keep what EditorColours gives
// them. A test that needs one more, such as the match colour, sets it on its own Editor before it
// grabs an image.
EditorColours TestColours() {
  EditorColours colours;
  colours.SetColour(COLORINDEX_BKGND, kBackground);
  colours.SetColour(COLORINDEX_NORMALTEXT, kText);
  colours.SetColour(COLORINDEX_SELBKGND, kSelection);
  colours.SetColour(COLORINDEX_SELTEXT, Rgb(255, 255, 255));
  colours.SetColour(COLORINDEX_SELMARGIN, kMargin);
  return colours;
}

// Answers the next modal dialog or message box (a class of T) with act; records its text.
template <class T>
void WhenModal(std::function<void(T*)> act, QString* text = nullptr) {
  // The closure and its counter live on the heap and the lambda captures them by copy, because
  // WhenModal returns before the first poll runs. `text` is a plain pointer, so the caller's
  // string must still exist when the dialog is answered.
  auto poll = std::make_shared<std::function<void()>>();
  auto tries = std::make_shared<int>(0);
  *poll = [=] {
    // With no modal window up, or one of another class, the cast gives null and the poll runs
    // again 10 ms later. After 500 tries, about five seconds, it gives up without a message, so
    // callers check a flag or the recorded text afterwards.
    if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
      if (text != nullptr) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) *text = box->text();
      }
      // Runs after the text was copied, since act usually closes the dialog. It runs once: this
      // branch starts no further timer, so a second dialog needs its own WhenModal.
      act(widget);
    } else if (++*tries < 500) {
      QTimer::singleShot(10, *poll);
    }
  };
  // Nothing is polled here, only from the event loop. So WhenModal has to be called before the
  // action that opens the dialog: that action blocks in the dialog's own event loop, and the timer
  // fires inside it.
  QTimer::singleShot(0, *poll);
}

void AnswerMessage(QString* text) {
  WhenModal<QMessageBox>([](QMessageBox* box) { box->accept(); }, text);
}

// One or two edit views in a window, on buffers loaded from files of the test.
struct Editor {
  // Members are destroyed in reverse order: the buffers go before the window, and the window
  // before the colours, the profile and the directory. The views are children of the window, which
  // deletes them; `views` holds plain pointers to them, and buffers[i] belongs to views[i].
  QTemporaryDir dir;
  Profile profile;
  EditorColours colours = TestColours();
  QWidget window;
  std::vector<std::unique_ptr<CTextBuffer>> buffers;
  std::vector<CTextEditView*> views;

  // Gives each text a file, a buffer and a view, stacked from top to bottom in one window, and
  // returns with the first view focused. Tests that send keys or look at the caret start from that
  // focus.
  explicit Editor(const QList<QByteArray>& texts, QSize size = QSize(640, 400)) {
    auto* layout = new QVBoxLayout(&window);
    for (const QByteArray& text : texts) {
      // views.size() is the number of views made so far, so the files are f0.txt, f1.txt and so
      // on.
      const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(views.size()));
      QFile file(path);
      // Opened without QIODevice::Text, so the bytes reach the disk as given and a "\r\n" in a
      // test is still "\r\n" when the buffer detects the line breaks.
      file.open(QIODevice::WriteOnly);
      file.write(text);
      file.close();
      auto buffer = std::make_unique<CTextBuffer>();
      buffer->LoadText(path.toStdString(), kLineEndDetect);
      auto* view = new CTextEditView(&window);
      QFont font = view->viewFont();
      // A size in pixels does not depend on the screen's resolution. The expected number of
      // printed lines per page in printToPdf is worked out from these 14 pixels.
      font.setPixelSize(14);
      view->SetViewFont(font);
      view->SetProfile(&profile);
      view->logic().SetColours(&colours);
      view->AttachBuffer(buffer.get());
      layout->addWidget(view);
      // Moving the unique_ptr does not move the buffer itself, so the pointer given to
      // AttachBuffer above stays good.
      buffers.push_back(std::move(buffer));
      views.push_back(view);
    }
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    views[0]->setFocus();
    // Focus arrives through the event loop, so it is waited for. Without it the caret would not be
    // shown and the selection would be drawn as plain text.
    QTRY_VERIFY(views[0]->hasFocus());
  }
  // The buffers die before the window that owns the views, so each view lets go of its buffer
  // here. Otherwise a view would hold a pointer to a destroyed buffer until the window deletes it.
  ~Editor() {
    for (CTextEditView* view : views) view->AttachBuffer(nullptr);
  }

  CTextEditView& view(size_t i = 0) { return *views[i]; }
  CTextEditViewLogic& logic(size_t i = 0) { return views[i]->editLogic(); }
  QWidget* port(size_t i = 0) { return views[i]->viewport(); }
  // Copies from the start of the first line to the end of the last and joins the lines with "\n",
  // whatever breaks the file had. Expected texts are therefore written with "\n"; for
  // "one\r\ntwo\r\n" the result is "one\ntwo\n", from three lines of which the last is empty.
  QByteArray text(size_t i = 0) {
    std::string out;
    CTextBuffer& buffer = *buffers[i];
    buffer.CopyRange(0, 0, buffer.LineCount() - 1, buffer.LineLength(buffer.LineCount() - 1), out, "\n");
    return QByteArray::fromStdString(out);
  }
  // The client point of a text position's cell, a little inside it.
  QPoint PointOf(TextPos pos, size_t i = 0) {
    // One pixel into the cell is in its left half, so a click there puts the caret before the
    // character; a click in the right half would put it after. Half a line height keeps the point
    // away from the neighbouring lines.
    const ViewPoint at = logic(i).Layout().TextToClient(pos);
    return QPoint(at.x + 1, at.y + logic(i).Scroller().LineHeight() / 2);
  }
  // repaint() paints at once instead of waiting for the event loop, so the picture shows the state
  // the test has just set.
  QImage Grab(size_t i = 0) {
    views[i]->viewport()->repaint();
    return views[i]->viewport()->grab().toImage();
  }
};

// A key or a typed text, written as "Key:Shift+Right" or plain text to type.
void Press(QWidget* widget, const QString& step) {
  // Without the "Key:" prefix the step is typed character by character. After it comes a
  // QKeySequence text, of which the first chord is used: "Key:Shift+Right" clicks Right with Shift
  // held.
  if (step.startsWith(U("Key:"))) {
    const QKeySequence sequence(step.mid(4));
    QTest::keyClick(widget, sequence[0].key(), sequence[0].keyboardModifiers());
  } else {
    QTest::keyClicks(widget, step);
  }
}

// Whether any pixel of the rectangle has a colour near `colour`.
bool HasColour(const QImage& image, const QRect& rect, const QColor& colour) {
  // QRect::bottom() and right() are the last row and column inside the rectangle, hence the <=. A
  // rectangle from y = 10 with height 8 is read from row 10 to row 17.
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // The tolerance lets smoothed edges count: a wanted channel of 200 matches 161 to 239, and
      // all three channels must match in the same pixel.
      if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
          std::abs(pixel.blue() - colour.blue()) < 40) {
        return true;
      }
    }
  }
  return false;
}

// Pixels of the rectangle that are not the background.
int Ink(const QImage& image, const QRect& rect, const QColor& background) {
  // Unlike HasColour this compares exactly, so the faint pixels at a glyph's smoothed edge count
  // as ink too. The background passed in must be the very colour of the area, which is the margin
  // colour for icons and white for text.
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (image.pixelColor(x, y) != background) ++count;
    }
  }
  return count;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests share no view or buffer, but the clipboard, the drag runner and
// the code page belong to the whole process, so a test that relies on one of them has to set it
// first.
class EditorWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  // Positions in the tests are byte offsets into a line, so the code page decides them. Under
  // UTF-8 a kana or kanji takes three bytes; the tests for other encodings switch with a
  // ScopedCodePage of their own.
  void initTestCase() { SetSystemCodePage(CodePage::Utf8); }

  void keys_data();
  void keys();
  void keyEnableRules();
  void bookmarksByKeys();
  void clipboardLineBreaks();
  void inputMethodComposesAndCommits();
  void mouseSelectionScrollsWithTimer();
  void mouseClicksSelectWordsAndLines();
  void scrollBarsAndWheel();
  void dragBetweenViews();
  void dropFromOtherProgram();
  void dragRestingAtTheEdgeScrolls();
  void plainViewOnlyReads();
  void findDialog();
  void replaceDialog();
  void fieldsTakeWhatIsTyped();
  void selectionIsThePrimarySelection();
  void middleClickPastesThePrimarySelection();
  void regularExpressionsFindReplaceAndMark();
  void goToLineDialog();
  void printToPdf();
  void drawsCaretAndSelection();
  void drawsDoubleWidthCharacter_data();
  void drawsDoubleWidthCharacter();
  void drawsMarginIcon();
  void drawsSubstituteForStrayByte_data();
  void drawsSubstituteForStrayByte();
  void pageSetupKeepsMargins();
  void printPreviewShowsThePages();
};

// Keys pressed in a view: the text, the caret and the selection they leave.
void EditorWidgetTest::keys_data() {
  // In both caret columns the point's x is the byte offset in the line and y is the line, counted
  // from 0. The steps are run in order by Press.
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QPoint>("caret");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QByteArray>("expected");
  QTest::addColumn<QPoint>("expectedCaret");
  QTest::addColumn<QRect>("selection");  // (start x, start y, end x, end y) in a rect's fields

  // A negative width makes this rectangle invalid, and keys() takes an invalid one to mean that
  // nothing is selected. For the same reason a row's selection must not end at a smaller column
  // than it starts, even on a later line: sel(5, 0, 2, 1) would be taken as none.
  const QRect none(0, 0, -1, -1);
  auto sel = [](int sx, int sy, int ex, int ey) { return QRect(QPoint(sx, sy), QPoint(ex, ey)); };
  // The first character is three bytes long in UTF-8, so a single step right goes from offset 0 to
  // offset 3, not to 1.
  QTest::newRow("right steps over a wide character") << QByteArray("\xE3\x82\xA2" "B") << QPoint(0, 0)
                                                     << QStringList{U("Key:Right")} << QByteArray("\xE3\x82\xA2" "B")
                                                     << QPoint(3, 0) << none;
  QTest::newRow("shift+end selects to the line end") << QByteArray("abc def\nx") << QPoint(2, 0)
                                                     << QStringList{U("Key:Shift+End")} << QByteArray("abc def\nx")
                                                     << QPoint(7, 0) << sel(2, 0, 7, 0);
  // Two presses end at 4, just past the dot. The dot is thus a stop of its own, and the second
  // press does not run on through "bar".
  QTest::newRow("ctrl+right ends the word") << QByteArray("foo.bar(x)") << QPoint(0, 0)
                                            << QStringList{U("Key:Ctrl+Right"), U("Key:Ctrl+Right")}
                                            << QByteArray("foo.bar(x)") << QPoint(4, 0) << none;
  QTest::newRow("home goes to the indent, then to 0") << QByteArray("    x") << QPoint(5, 0)
                                                      << QStringList{U("Key:Home"), U("Key:Home")}
                                                      << QByteArray("    x") << QPoint(0, 0) << none;
  QTest::newRow("ctrl+shift+end selects to the end") << QByteArray("ab\ncd") << QPoint(1, 0)
                                                     << QStringList{U("Key:Ctrl+Shift+End")} << QByteArray("ab\ncd")
                                                     << QPoint(2, 1) << sel(1, 0, 2, 1);
  // The middle line is just two characters long, yet the caret comes out at column 5 on the third.
  // The column aimed for has to be remembered apart from where the caret stands on the short line.
  QTest::newRow("down and up keep the column") << QByteArray("abcdef\nab\nabcdef") << QPoint(5, 0)
                                               << QStringList{U("Key:Down"), U("Key:Down")}
                                               << QByteArray("abcdef\nab\nabcdef") << QPoint(5, 2) << none;
  QTest::newRow("ctrl+a selects all") << QByteArray("ab\ncd") << QPoint(0, 0) << QStringList{U("Key:Ctrl+A")}
                                      << QByteArray("ab\ncd") << QPoint(2, 1) << sel(0, 0, 2, 1);
  QTest::newRow("typing") << QByteArray("") << QPoint(0, 0) << QStringList{U("hi "), U("you")}
                          << QByteArray("hi you") << QPoint(6, 0) << none;
  QTest::newRow("enter keeps the indent") << QByteArray("\tab") << QPoint(3, 0) << QStringList{U("Key:Return")}
                                          << QByteArray("\tab\n\t") << QPoint(1, 1) << none;
  QTest::newRow("delete and backspace") << QByteArray("abcd") << QPoint(2, 0)
                                        << QStringList{U("Key:Delete"), U("Key:Backspace")} << QByteArray("ad")
                                        << QPoint(1, 0) << none;
  QTest::newRow("backspace joins lines") << QByteArray("ab\ncd") << QPoint(0, 1) << QStringList{U("Key:Backspace")}
                                         << QByteArray("abcd") << QPoint(2, 0) << none;
  QTest::newRow("tab indents a block") << QByteArray("a\nb\nc") << QPoint(0, 0)
                                       << QStringList{U("Key:Shift+Down"), U("Key:Shift+Down"), U("Key:Tab")}
                                       << QByteArray("\ta\n\tb\nc") << QPoint(0, 2) << sel(0, 0, 0, 2);
  QTest::newRow("shift+tab unindents a block") << QByteArray("  \ta\n    b\nc") << QPoint(0, 0)
                                               << QStringList{U("Key:Shift+Down"), U("Key:Shift+Down"), U("Key:Shift+Tab")}
                                               << QByteArray("a\nb\nc") << QPoint(0, 2) << sel(0, 0, 0, 2);
  QTest::newRow("insert toggles overtype") << QByteArray("abc") << QPoint(0, 0) << QStringList{U("Key:Insert"), U("XY")}
                                           << QByteArray("XYc") << QPoint(2, 0) << none;
  QTest::newRow("ctrl+z then ctrl+y") << QByteArray("x") << QPoint(1, 0)
                                      << QStringList{U("yz"), U("Key:Ctrl+Z"), U("Key:Ctrl+Y")} << QByteArray("xyz")
                                      << QPoint(3, 0) << none;
  // Two characters were typed and a single undo removes both, so typing in a row makes one undo
  // step.
  QTest::newRow("alt+backspace undoes") << QByteArray("x") << QPoint(1, 0) << QStringList{U("ab"), U("Key:Alt+Backspace")}
                                        << QByteArray("x") << QPoint(1, 0) << none;
  QTest::newRow("ctrl+insert copies, shift+insert pastes") << QByteArray("abc") << QPoint(0, 0)
                                                          << QStringList{U("Key:Shift+Right"), U("Key:Ctrl+Insert"),
                                                                         U("Key:End"), U("Key:Shift+Insert")}
                                                          << QByteArray("abca") << QPoint(4, 0) << none;
  // The text goes from "abc" to "bc" and back to "abc". What shows that the cut and the paste both
  // took place is the caret at 1 with the selection gone.
  QTest::newRow("shift+delete cuts") << QByteArray("abc") << QPoint(0, 0)
                                     << QStringList{U("Key:Shift+Right"), U("Key:Shift+Delete"), U("Key:Ctrl+V")}
                                     << QByteArray("abc") << QPoint(1, 0) << none;
  QTest::newRow("ctrl+shift+left selects a word back") << QByteArray("one two") << QPoint(7, 0)
                                                       << QStringList{U("Key:Ctrl+Shift+Left")} << QByteArray("one two")
                                                       << QPoint(4, 0) << sel(4, 0, 7, 0);
  // Left at the very start must not move, and Right at the very end must neither add a position
  // nor wrap. Ctrl+End between them brings the caret to the end, (2, 1).
  QTest::newRow("left at the start, right at the end: nothing") << QByteArray("ab\ncd") << QPoint(0, 0)
                                                                << QStringList{U("Key:Left"), U("Key:Ctrl+End"),
                                                                               U("Key:Right")}
                                                                << QByteArray("ab\ncd") << QPoint(2, 1) << none;
  QTest::newRow("ctrl+home from the end") << QByteArray("ab\ncd") << QPoint(2, 1) << QStringList{U("Key:Ctrl+Home")}
                                          << QByteArray("ab\ncd") << QPoint(0, 0) << none;
  // The steps give "bc", then "bca", then "bcaa". Pasting does not use up the clipboard, and
  // Ctrl+V and Shift+Insert have the same effect.
  QTest::newRow("ctrl+x, then ctrl+v twice") << QByteArray("abc") << QPoint(0, 0)
                                             << QStringList{U("Key:Shift+Right"), U("Key:Ctrl+X"), U("Key:End"),
                                                            U("Key:Ctrl+V"), U("Key:Shift+Insert")}
                                             << QByteArray("bcaa") << QPoint(4, 0) << none;
}

void EditorWidgetTest::keys() {
  QFETCH(QByteArray, text);
  QFETCH(QPoint, caret);
  QFETCH(QStringList, steps);
  QFETCH(QByteArray, expected);
  QFETCH(QPoint, expectedCaret);
  QFETCH(QRect, selection);
  // The clipboard outlives a row, so without this a paste could pass with the text an earlier row
  // had copied.
  QApplication::clipboard()->clear();
  Editor editor({text});
  editor.logic().Sel().SetCaret(TextPos(caret.x(), caret.y()));
  // The anchor is the fixed end from which Shift with a movement key selects. It has to follow the
  // caret here, or the first such key would select from somewhere else.
  editor.logic().Sel().SetAnchor(editor.logic().Sel().Caret());
  for (const QString& step : steps) Press(&editor.view(), step);
  QCOMPARE(editor.text(), expected);
  QCOMPARE(QPoint(editor.logic().Sel().Caret().x, editor.logic().Sel().Caret().y), expectedCaret);
  // Selection() gives the two ends in text order whichever way the selection was made. The row for
  // Ctrl+Shift+Left leaves the caret at 4 and still expects 4 to 7.
  TextPos s, e;
  editor.logic().Sel().Selection(s, e);
  if (selection.isValid()) {
    QCOMPARE(QRect(QPoint(s.x, s.y), QPoint(e.x, e.y)), selection);
  } else {
    QVERIFY(s == e);
  }
}

// A key whose command is disabled does nothing, and the rules follow the state.
void EditorWidgetTest::keyEnableRules() {
  Editor editor({"ab ab"});
  CommandState state;
  // The return value says whether the view knows the command at all, and state.enabled says
  // whether it can be used now. Both are checked, since a command the view did not know would say
  // nothing about the rule.
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_COPY, state) && !state.enabled);
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_CUT, state) && !state.enabled);
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_REPEAT, state) && !state.enabled);
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_UNDO, state) && !state.enabled);
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_GOTO_NEXT_BOOKMARK, state) && !state.enabled);
  QTest::keyClick(&editor.view(), Qt::Key_F3);  // no last search: no message, nothing moves
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(0, 0));
  QTest::keyClick(&editor.view(), Qt::Key_Right, Qt::ShiftModifier);
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_COPY, state) && state.enabled);
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_CUT, state) && state.enabled);
  // The typed x replaces the selected "a". That one edit makes undo possible, while redo stays
  // disabled until something has been undone.
  QTest::keyClicks(&editor.view(), U("x"));
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_UNDO, state) && state.enabled);
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_REDO, state) && !state.enabled);

  QTest::keyClick(&editor.view(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor.text(), QByteArray("ab ab"));
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_REDO, state) && state.enabled);

  // F3 and Shift+F3 once a search was made.
  editor.logic().Find().SetLastSearch("ab", 0);
  editor.logic().Sel().SetCaret(TextPos(0, 0));
  // A match is selected with the caret at its end. The two matches of "ab" in "ab ab" cover 0 to 2
  // and 3 to 5, so the caret is at 2 and then at 5.
  QTest::keyClick(&editor.view(), Qt::Key_F3);
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(2, 0));
  QTest::keyClick(&editor.view(), Qt::Key_F3);
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(5, 0));
  QTest::keyClick(&editor.view(), Qt::Key_F3, Qt::ShiftModifier);  // upward, wrapping
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(2, 0));
}

void EditorWidgetTest::bookmarksByKeys() {
  Editor editor({"0\n1\n2\n3\n4\n5\n6\n7\n8\n9"});
  CTextBuffer& buffer = *editor.buffers[0];
  // Moves the anchor along with the caret, so no selection is left over from the line before.
  auto toLine = [&](int line) {
    editor.logic().Sel().SetCaret(TextPos(0, line));
    editor.logic().Sel().SetAnchor(TextPos(0, line));
  };
  toLine(4);
  QTest::keyClick(&editor.view(), Qt::Key_3, Qt::ControlModifier);
  toLine(8);
  QTest::keyClick(&editor.view(), Qt::Key_3, Qt::ControlModifier);
  QCOMPARE(LineWithSingleFlag(buffer, NumberedBookmarkFlag(3)), 8);
  toLine(0);
  QTest::keyClick(&editor.view(), Qt::Key_3, Qt::AltModifier);
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(0, 8));

  toLine(2);
  QTest::keyClick(&editor.view(), Qt::Key_F2, Qt::ControlModifier);
  toLine(6);
  QTest::keyClick(&editor.view(), Qt::Key_F2, Qt::ControlModifier);
  QTest::keyClick(&editor.view(), Qt::Key_F2);
  QCOMPARE(editor.logic().Sel().Caret().y, 2);  // wraps to the first
  QTest::keyClick(&editor.view(), Qt::Key_F2, Qt::ShiftModifier);
  QCOMPARE(editor.logic().Sel().Caret().y, 6);  // wraps to the last
  QTest::keyClick(&editor.view(), Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(FirstLineWithFlag(buffer, kFlagBookmark), -1);
  CommandState state;
  QVERIFY(editor.view().OnUpdateCommand(ID_EDIT_GOTO_NEXT_BOOKMARK, state) && !state.enabled);
}

// Other programs get LF text; LF-only and CR-only text pastes as the buffer's lines.
void EditorWidgetTest::clipboardLineBreaks() {
  Editor editor({"one\r\ntwo\r\n"});
  // Everything is selected and stays so after the copy, so the paste further down replaces the
  // whole text and leaves exactly the pasted lines.
  QTest::keyClick(&editor.view(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&editor.view(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), U("one\ntwo\n"));

  QApplication::clipboard()->setText(U("a\nb\rc"));  // another program's text
  QTest::keyClick(&editor.view(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(editor.buffers[0]->LineCount(), 3);
  QCOMPARE(editor.text(), QByteArray("a\nb\nc"));
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(1, 2));
}

void EditorWidgetTest::inputMethodComposesAndCommits() {
  Editor editor({"ab"});
  editor.logic().Sel().SetCaret(TextPos(1, 0));
  QVERIFY(editor.view().inputMethodQuery(Qt::ImEnabled).toBool());
  // Taken before anything is composed, as the base from which the shift of the cursor rectangle is
  // measured.
  const QRect before = editor.view().inputMethodQuery(Qt::ImCursorRectangle).toRect();

  // The cursor attribute places the input method's cursor after the third composed character, and
  // its length of 1 makes that cursor visible.
  QInputMethodEvent composing(U("にほん"), {{QInputMethodEvent::Cursor, 3, 1, {}}});
  QApplication::sendEvent(&editor.view(), &composing);
  QCOMPARE(editor.view().preedit(), U("にほん"));
  QCOMPARE(editor.text(), QByteArray("ab"));  // nothing in the text until it is committed
  // The input method's window follows the composed text: three wide characters on.
  const QRect during = editor.view().inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // Each of the three composed characters is two cells wide, so the rectangle moves by six
  // character widths although the buffer and its caret have not changed.
  QCOMPARE(during.left() - before.left(), 6 * editor.logic().Scroller().CharWidth());
  const QImage image = editor.Grab();
  const QPoint at = editor.PointOf(TextPos(1, 0));
  QVERIFY(HasColour(image, QRect(at.x(), at.y() - 4, 6 * editor.logic().Scroller().CharWidth(), 8),
                    QColor(0xFF, 0xFF, 0xE0)));

  QInputMethodEvent commit;
  commit.setCommitString(U("日本 語"));
  QApplication::sendEvent(&editor.view(), &commit);
  QVERIFY(editor.view().preedit().isEmpty());
  QCOMPARE(editor.text(), QByteArray("a" "\xE6\x97\xA5\xE6\x9C\xAC \xE8\xAA\x9E" "b"));
  // The committed text is 3 + 3 + 1 + 3 = 10 bytes, which takes the caret from offset 1 to 11. The
  // input method is told the position in characters instead: "a" and the four committed ones make
  // 5.
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(11, 0));
  QCOMPARE(editor.view().inputMethodQuery(Qt::ImCursorPosition).toInt(), 5);
  // One undo takes the whole committed text back, its space included.
  QTest::keyClick(&editor.view(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor.text(), QByteArray("ab"));
}

// Pressing in the text and holding the mouse below the window scrolls the text line by line with
// the selection timer, the selection following.
void EditorWidgetTest::mouseSelectionScrollsWithTimer() {
  QByteArray text;
  // 200 lines in a window 200 pixels high leave plenty of text below, so the scrolling cannot stop
  // early at the end of the text.
  for (int i = 0; i < 200; ++i) text += "line " + QByteArray::number(i) + "\n";
  Editor editor({text}, QSize(400, 200));
  CTextEditViewLogic& logic = editor.logic();
  const QPoint start = editor.PointOf(TextPos(0, 1));
  QTest::mousePress(editor.port(), Qt::LeftButton, {}, start);
  QVERIFY(logic.Mouse().IsMouseSelecting());
  const QPoint below(start.x() + 20, editor.port()->height() + 4);  // less than a line below
  // The event is built by hand to carry the held left button together with a point outside the
  // viewport. It is sent just once, so the scrolling waited for below comes from the timer and not
  // from further mouse moves.
  QMouseEvent move(QEvent::MouseMove, below, editor.port()->mapToGlobal(below), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(editor.port(), &move);
  const int top = logic.Scroller().TopLine();
  // Three more lines than right after the move need several ticks of the timer; one scroll step
  // caused by the move itself would not be enough.
  QTRY_VERIFY_WITH_TIMEOUT(logic.Scroller().TopLine() >= top + 3, 3000);
  QTest::mouseRelease(editor.port(), Qt::LeftButton, {}, below);
  QVERIFY(!logic.Mouse().IsMouseSelecting());
  const int stopped = logic.Scroller().TopLine();
  QTest::qWait(250);
  QCOMPARE(logic.Scroller().TopLine(), stopped);  // the timer ended with the button
  TextPos s, e;
  logic.Sel().Selection(s, e);
  QCOMPARE(s, TextPos(0, 1));
  QVERIFY(e.y >= stopped + logic.Scroller().ScreenLines() - 1);
  QCOMPARE(logic.Sel().Caret(), e);
  QCOMPARE(editor.view().verticalScrollBar()->value(), stopped);
}

void EditorWidgetTest::mouseClicksSelectWordsAndLines() {
  Editor editor({"one two.three\nsecond line\nlast"});
  CTextEditViewLogic& logic = editor.logic();
  TextPos s, e;
  QTest::mouseDClick(editor.port(), Qt::LeftButton, {}, editor.PointOf(TextPos(5, 0)));
  logic.Sel().Selection(s, e);
  QCOMPARE(s, TextPos(4, 0));
  QCOMPARE(e, TextPos(7, 0));  // "two": the dot is a delimiter
  // A click in the margin selects the line with its line break; on the last line to its end.
  const int row = logic.Scroller().LineHeight();
  // x = 3 lies in the margin, and y is the middle of the second row: with rows of 20 pixels, 30.
  // The selection ends at column 0 of the next line, which is how the line break is included.
  QTest::mouseClick(editor.port(), Qt::LeftButton, {}, QPoint(3, row + row / 2));
  logic.Sel().Selection(s, e);
  QCOMPARE(s, TextPos(0, 1));
  QCOMPARE(e, TextPos(0, 2));
  QTest::mouseClick(editor.port(), Qt::LeftButton, {}, QPoint(3, 2 * row + row / 2));
  logic.Sel().Selection(s, e);
  QCOMPARE(s, TextPos(0, 2));
  QCOMPARE(e, TextPos(4, 2));
  // Shift+click extends from the anchor; Ctrl+click in the margin selects everything.
  QTest::mouseClick(editor.port(), Qt::LeftButton, {}, editor.PointOf(TextPos(0, 0)));
  // The plain click before has put the anchor at (0, 0). With Shift the click leaves the anchor
  // alone and moves the other end.
  QTest::mouseClick(editor.port(), Qt::LeftButton, Qt::ShiftModifier, editor.PointOf(TextPos(3, 1)));
  logic.Sel().Selection(s, e);
  QCOMPARE(s, TextPos(0, 0));
  QCOMPARE(e, TextPos(3, 1));
  QTest::mouseClick(editor.port(), Qt::LeftButton, Qt::ControlModifier, QPoint(3, 4));
  logic.Sel().Selection(s, e);
  QCOMPARE(e, TextPos(4, 2));
  QCOMPARE(s, TextPos(0, 0));
}

void EditorWidgetTest::scrollBarsAndWheel() {
  QByteArray text;
  for (int i = 0; i < 100; ++i) text += "row\n";
  Editor editor({text, "short"}, QSize(400, 300));
  CTextEditViewLogic& logic = editor.logic();
  QScrollBar* bar = editor.view().verticalScrollBar();
  QVERIFY(bar->isEnabled());
  QVERIFY(!editor.view().horizontalScrollBar()->isEnabled());  // disabled, still shown
  QVERIFY(editor.view().horizontalScrollBar()->isVisible());
  QVERIFY(!editor.view(1).verticalScrollBar()->isEnabled());
  const int lines = logic.Scroller().ScreenLines();
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  QCOMPARE(logic.Scroller().TopLine(), logic.LineCount() - lines + 1);
  QCOMPARE(bar->value(), logic.Scroller().TopLine());
  const int top = logic.Scroller().TopLine();
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  // A page is one line less than the rows shown, so one line stays in view: with 10 rows, the top
  // line goes from 92 to 83. The single step after it gives 82, which is top - lines.
  QCOMPARE(logic.Scroller().TopLine(), top - lines + 1);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  QCOMPARE(logic.Scroller().TopLine(), top - lines);
  // A wheel notch scrolls three lines; the caret stays where it is.
  const TextPos caret = logic.Sel().Caret();
  const QPoint at(40, 40);
  // 120 units are one notch of a common wheel, and a negative value turns it toward the user,
  // which scrolls down. The event carries no pixel delta, so the view has to work from the angle.
  QWheelEvent wheel(at, editor.port()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor.port(), &wheel);
  QCOMPARE(logic.Scroller().TopLine(), top - lines + 3);
  QCOMPARE(logic.Sel().Caret(), caret);
  QCOMPARE(bar->value(), logic.Scroller().TopLine());

  // Ctrl+Up and Ctrl+Down scroll a line and leave the caret; Page Down moves both a page less one.
  const int before = logic.Scroller().TopLine();
  QTest::keyClick(&editor.view(), Qt::Key_Down, Qt::ControlModifier);
  QCOMPARE(logic.Scroller().TopLine(), before + 1);
  QTest::keyClick(&editor.view(), Qt::Key_Up, Qt::ControlModifier);
  QTest::keyClick(&editor.view(), Qt::Key_Up, Qt::ControlModifier);
  QCOMPARE(logic.Scroller().TopLine(), before - 1);
  QCOMPARE(logic.Sel().Caret(), caret);
  QTest::keyClick(&editor.view(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(&editor.view(), Qt::Key_PageDown);
  // Page Down moves the caret and the top line by the same lines - 1, so the caret keeps its place
  // on the screen. Shift+Page Up goes back by the same amount and leaves that stretch selected.
  QCOMPARE(logic.Sel().Caret(), TextPos(0, lines - 1));
  QCOMPARE(logic.Scroller().TopLine(), lines - 1);
  QTest::keyClick(&editor.view(), Qt::Key_PageUp, Qt::ShiftModifier);
  QCOMPARE(logic.Sel().Caret(), TextPos(0, 0));
  TextPos s, e;
  logic.Sel().Selection(s, e);
  QCOMPARE(e, TextPos(0, lines - 1));
}

// A drag loop that stands in for the platform's: the drag enters the target at `at`, moves, and
// drops there with the modifiers given.
struct DropAt {
  QWidget* target;
  QPoint at;
  Qt::KeyboardModifiers modifiers;
  // Called by the view when a drag starts, in place of QDrag's own loop, and finished before the
  // mouse move that started it returns. A refused enter or move ends it with IgnoreAction, as the
  // target would then get no drop.
  Qt::DropAction operator()(QDrag& drag, Qt::DropActions allowed) const {
    QDragEnterEvent enter(at, allowed, drag.mimeData(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(at, allowed, drag.mimeData(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), allowed, drag.mimeData(), Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    // The view answers through the event whether it moved or copied. The source goes by this
    // result: after a move it takes its text out, and after IgnoreAction it keeps it.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
};

void EditorWidgetTest::dragBetweenViews() {
  Editor editor({"hello world", "abc"});
  CTextEditViewLogic& source = editor.logic(0);
  // The selection has to be set before the press: pressing inside selected text prepares a drag,
  // whereas pressing elsewhere starts a new selection.
  source.Sel().SetAnchor(TextPos(0, 0));
  source.Sel().SetSelection(TextPos(0, 0), TextPos(6, 0));  // "hello "
  source.Sel().SetCaret(TextPos(6, 0));
  // The point for offset 1 of the second view serves the later drops as well, since the "a" before
  // it does not change.
  const QPoint target = editor.PointOf(TextPos(1, 0), 1);

  // A move: the text leaves the source and lands at the drop point.
  CTextView::SetDragRunner(DropAt{editor.port(1), target, Qt::NoModifier});
  const QPoint inside = editor.PointOf(TextPos(2, 0));
  QTest::mousePress(editor.port(0), Qt::LeftButton, {}, inside);
  // Twelve pixels are more than Qt's default start distance of ten. A shorter move would count as
  // a click, and the drag runner would not be called.
  QTest::mouseMove(editor.port(0), inside + QPoint(12, 0));
  QTest::mouseRelease(editor.port(0), Qt::LeftButton, {}, inside + QPoint(12, 0));
  QCOMPARE(editor.text(0), QByteArray("world"));
  // "hello " is six characters, dropped after the "a" of "abc", so the dropped and now selected
  // text covers 1 to 7.
  QCOMPARE(editor.text(1), QByteArray("ahello bc"));
  TextPos s, e;
  editor.logic(1).Sel().Selection(s, e);
  QCOMPARE(s, TextPos(1, 0));
  QCOMPARE(e, TextPos(7, 0));  // the dropped text is selected
  // Undo in the first view brings back that buffer's text alone. The second buffer has its own
  // history and keeps "ahello bc", on which the copy further down builds.
  QTest::keyClick(&editor.view(0), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor.text(0), QByteArray("hello world"));

  // Within one view a move takes the text to the drop point.
  CTextView::SetDragRunner(DropAt{editor.port(0), editor.PointOf(TextPos(11, 0)), Qt::NoModifier});
  source.Sel().SetAnchor(TextPos(0, 0));
  source.Sel().SetSelection(TextPos(0, 0), TextPos(6, 0));
  QTest::mousePress(editor.port(0), Qt::LeftButton, {}, inside);
  QTest::mouseMove(editor.port(0), inside + QPoint(12, 0));
  QTest::mouseRelease(editor.port(0), Qt::LeftButton, {}, inside + QPoint(12, 0));
  // The drop point was 11 while "hello " was still in the line. With those six characters gone it
  // has become 5, the end of "world"; without that correction the text would be inserted beyond
  // the line. A single undo takes back the removal and the insertion together.
  QCOMPARE(editor.text(0), QByteArray("worldhello "));
  QTest::keyClick(&editor.view(0), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(editor.text(0), QByteArray("hello world"));

  // With Ctrl the drop copies.
  source.Sel().SetAnchor(TextPos(6, 0));
  source.Sel().SetSelection(TextPos(6, 0), TextPos(11, 0));
  CTextView::SetDragRunner(DropAt{editor.port(1), target, Qt::ControlModifier});
  const QPoint word = editor.PointOf(TextPos(8, 0));
  QTest::mousePress(editor.port(0), Qt::LeftButton, {}, word);
  QTest::mouseMove(editor.port(0), word + QPoint(12, 0));
  QTest::mouseRelease(editor.port(0), Qt::LeftButton, {}, word + QPoint(12, 0));
  QCOMPARE(editor.text(0), QByteArray("hello world"));
  QCOMPARE(editor.text(1), QByteArray("aworldhello bc"));

  // A view that has it disabled takes no drop.
  editor.logic(1).Sel().DisableDragDrop(true);
  const QByteArray before = editor.text(1);
  QTest::mousePress(editor.port(0), Qt::LeftButton, {}, word);
  QTest::mouseMove(editor.port(0), word + QPoint(12, 0));
  QTest::mouseRelease(editor.port(0), Qt::LeftButton, {}, word + QPoint(12, 0));
  // The view refuses the drag as it enters, so the runner answers IgnoreAction and neither text
  // changes.
  QCOMPARE(editor.text(1), before);
  QCOMPARE(editor.text(0), QByteArray("hello world"));
  // The runner is static and holds a pointer to this editor's viewport, so it must be taken out
  // before the editor goes, or the next test to start a drag would send events to a deleted
  // widget.
  CTextView::SetDragRunner({});
}

void EditorWidgetTest::dropFromOtherProgram() {
  Editor editor({"ab"});
  QDrag drag(&editor.view());
  drag.setMimeData(new QMimeData);
  drag.mimeData()->setText(U("x\ny"));
  const QPoint at = editor.PointOf(TextPos(1, 0));
  const Qt::DropAction action = DropAt{editor.port(), at, Qt::NoModifier}(drag, Qt::CopyAction | Qt::MoveAction);
  QCOMPARE(action, Qt::MoveAction);
  QCOMPARE(editor.text(), QByteArray("ax\nyb"));
  QCOMPARE(editor.buffers[0]->LineCount(), 2);

  // Data with a picture and no text is refused at the enter event, so the user sees before
  // dropping that it cannot go there.
  QMimeData image;
  image.setImageData(QImage(4, 4, QImage::Format_RGB32));
  QDragEnterEvent enter(at, Qt::CopyAction, &image, Qt::LeftButton, {});
  QApplication::sendEvent(editor.port(), &enter);
  QVERIFY(!enter.isAccepted());
}

void EditorWidgetTest::dragRestingAtTheEdgeScrolls() {
  QByteArray text;
  for (int i = 0; i < 100; ++i) text += "row\n";
  Editor editor({text}, QSize(400, 200));
  QMimeData mime;
  mime.setText(U("x"));
  const QPoint bottom(60, editor.port()->height() - 2);
  QDragEnterEvent enter(bottom, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(editor.port(), &enter);
  QVERIFY(enter.isAccepted());
  QTRY_VERIFY_WITH_TIMEOUT(editor.logic().Scroller().TopLine() >= 3, 3000);
  // The leave event has to stop that timer and take the drop mark away. The wait afterwards gives
  // a timer still running the time to show itself.
  QDragLeaveEvent leave;
  QApplication::sendEvent(editor.port(), &leave);
  const int top = editor.logic().Scroller().TopLine();
  QTest::qWait(300);
  QCOMPARE(editor.logic().Scroller().TopLine(), top);
  QVERIFY(!editor.logic().IsDropIndicatorShown());
}

// The plain view shows, selects and copies; it neither edits nor takes drops, and offers its text
// for copying only.
void EditorWidgetTest::plainViewOnlyReads() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("p.txt"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("read only\r\n");
  file.close();
  CTextBuffer buffer;
  QVERIFY(buffer.LoadText(path.toStdString(), kLineEndDetect));
  CTextView view;
  view.AttachBuffer(&buffer);
  view.resize(300, 120);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  // A scroll area gets its drag events through the viewport, so both widgets have to refuse them.
  QVERIFY(!view.acceptDrops() && !view.viewport()->acceptDrops());
  QTest::keyClicks(&view, U("xy"));
  QTest::keyClick(&view, Qt::Key_Delete);
  QTest::keyClick(&view, Qt::Key_Return);
  QCOMPARE(QByteArray(buffer.LineText(0)), QByteArray("read only"));
  CommandState state;
  // Here the return value itself is false: the plain view does not know the editing commands at
  // all, which differs from knowing them and having them disabled.
  QVERIFY(!view.OnUpdateCommand(ID_EDIT_PASTE, state));
  QVERIFY(!view.OnUpdateCommand(ID_EDIT_UNDO, state));
  QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), U("read only"));
  Qt::DropActions offered;
  // Records which actions the view would allow and delivers nothing. It refers to the local
  // `offered`, so it is taken out again before the function ends.
  CTextView::SetDragRunner([&](QDrag&, Qt::DropActions allowed) {
    offered = allowed;
    return Qt::CopyAction;
  });
  const QPoint inside(view.logic().Layout().TextToClient(TextPos(2, 0)).x + 1, 4);
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, inside);
  QTest::mouseMove(view.viewport(), inside + QPoint(10, 0));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, inside + QPoint(10, 0));
  CTextView::SetDragRunner({});
  QCOMPARE(offered, Qt::DropActions(Qt::CopyAction));
  QCOMPARE(QByteArray(buffer.LineText(0)), QByteArray("read only"));
  view.AttachBuffer(nullptr);
}

// Ctrl+F opens the find dialog without holding up the view; find next selects the match and
// keeps the choice in "Edit\Find"; a text not there is reported and the dialog stays.
void EditorWidgetTest::findDialog() {
  Editor editor({"alpha Beta\ngamma beta"});
  // Written before the dialog opens, because the dialog reads its settings when it is made; the
  // ticked box below comes from here.
  editor.profile.WriteInt("Edit\\Find", "MatchCase", 1);
  QTest::keyClick(&editor.view(), Qt::Key_F, Qt::ControlModifier);
  CFindDlg* dialog = editor.view().findDialog();
  QVERIFY(dialog && dialog->isVisible());
  QVERIFY(!dialog->isModal());
  QVERIFY(editor.logic().Sel().IsSelectionShown());
  QCOMPARE(dialog->findChild<QCheckBox*>(U("matchCase"))->isChecked(), true);
  // The search field is still empty, and there is nothing to find with an empty text.
  QVERIFY(!dialog->findNextButton()->isEnabled());

  dialog->findWhat()->setEditText(U("zzz"));
  QString message;
  // The message box blocks inside the click, so the answer has to be set up first.
  AnswerMessage(&message);
  QTest::mouseClick(dialog->findNextButton(), Qt::LeftButton);
  QCOMPARE(message, U("検索文字列は見つかりません\"zzz\""));
  QVERIFY(dialog->isVisible());

  dialog->findWhat()->setEditText(U("beta"));
  QTest::mouseClick(dialog->findNextButton(), Qt::LeftButton);  // match case: not "Beta"
  // A successful find closes the dialog, and the view's pointer to it becomes null a little later
  // through the event loop. The local `dialog` is of no use from here on and is fetched anew after
  // the next Ctrl+F.
  QTRY_VERIFY(!editor.view().findDialog());
  TextPos s, e;
  editor.logic().Sel().Selection(s, e);
  QCOMPARE(s, TextPos(6, 1));
  QCOMPARE(e, TextPos(10, 1));
  QVERIFY(!editor.logic().Sel().IsSelectionShown() || editor.view().hasFocus());
  QCOMPARE(ReadFindDialogKeys(editor.profile), (FindDialogKeys{1, 0, "beta"}));
  QVERIFY(editor.logic().Find().GetLastSearch().valid);

  // Cancel keeps the last search and the settings.
  QTest::keyClick(&editor.view(), Qt::Key_F, Qt::ControlModifier);
  dialog = editor.view().findDialog();
  QCOMPARE(dialog->findWhat()->currentText(), U("beta"));  // the selection within one line
  // One entry, so the "zzz" that was not found has left nothing in the history.
  QCOMPARE(dialog->findWhat()->count(), 1);                  // the history's drop-down list
  QCOMPARE(dialog->findWhat()->itemText(0), U("beta"));
  dialog->findChild<QCheckBox*>(U("matchCase"))->setChecked(false);
  QTest::mouseClick(dialog->findChild<QPushButton*>(U("cancel")), Qt::LeftButton);
  QTRY_VERIFY(!editor.view().findDialog());
  // The box was unticked before Cancel, yet the stored value is still 1, and the flags of the last
  // search also keep the case. In the find dialog a choice counts once a search is made with it.
  QCOMPARE(ReadFindDialogKeys(editor.profile), (FindDialogKeys{1, 0, "beta"}));
  QCOMPARE(editor.logic().Find().GetLastSearch().flags, FIND_MATCH_CASE);
}

void EditorWidgetTest::replaceDialog() {
  Editor editor({"a b a\nc a"});
  editor.profile.WriteText("Edit\\Replace", "ReplaceWith", "aa");
  QTest::keyClick(&editor.view(), Qt::Key_H, Qt::ControlModifier);
  CReplaceDlg* dialog = editor.view().replaceDialog();
  QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
  QCOMPARE(dialog->replaceWith()->currentText(), U("aa"));
  QVERIFY(!dialog->findChild<QRadioButton*>(U("selection"))->isEnabled());  // nothing selected
  dialog->findWhat()->setEditText(U("a"));

  QString message;
  AnswerMessage(&message);
  QTest::mouseClick(dialog->findChild<QPushButton*>(U("replaceAll")), Qt::LeftButton);
  // The replacement contains the text searched for, so the search must go on behind what it has
  // inserted. It counts the three original matches; searching the inserted text again would not
  // come to an end.
  QCOMPARE(message, U("3 個を置換しました"));
  QCOMPARE(editor.text(), QByteArray("aa b aa\nc aa"));

  // Find next selects, replace replaces the selected match.
  dialog->findWhat()->setEditText(U("b"));
  dialog->replaceWith()->setEditText(U("B"));
  // Matching case matters here: without it the "B" just put in would match "b" again, and the
  // message that nothing more was found would not come.
  dialog->findChild<QCheckBox*>(U("matchCase"))->setChecked(true);
  QTest::mouseClick(dialog->findChild<QPushButton*>(U("findNext")), Qt::LeftButton);
  TextPos s, e;
  editor.logic().Sel().Selection(s, e);
  QCOMPARE(s, TextPos(3, 0));
  QCOMPARE(e, TextPos(4, 0));
  // Replace changes the selected match and then looks for the next one. None is left, so a message
  // box opens inside the click and needs its answer beforehand.
  AnswerMessage(&message);  // no further "b": reported
  QTest::mouseClick(dialog->findChild<QPushButton*>(U("replace")), Qt::LeftButton);
  QCOMPARE(editor.text(), QByteArray("aa B aa\nc aa"));
  QCOMPARE(message, U("検索文字列は見つかりません\"b\""));

  dialog->findChild<QCheckBox*>(U("wholeWord"))->setChecked(true);
  QTest::mouseClick(dialog->findChild<QPushButton*>(U("cancel")), Qt::LeftButton);
  QTRY_VERIFY(!editor.view().replaceDialog());
  const ReplaceDialogKeys keys = ReadReplaceDialogKeys(editor.profile);
  // The box was ticked just before Cancel and is stored all the same, so this dialog keeps its
  // settings when cancelled, unlike the find dialog.
  QCOMPARE(keys.wholeWord, 1);
  QCOMPARE(QByteArray::fromStdString(keys.findWhat), QByteArray("b"));
  QCOMPARE(QByteArray::fromStdString(keys.replaceWith), QByteArray("B"));
  // Each history holds just the texts that stood in the fields at the end. The earlier pair used
  // by Replace All, "a" and "aa", is not in it.
  QCOMPARE(ReadEditorHistory(editor.profile, EditorHistory::Replace), (std::vector<std::string>{"B"}));
  QCOMPARE(ReadEditorHistory(editor.profile, EditorHistory::Find), (std::vector<std::string>{"b"}));

  // A selection over lines allows the selection scope, and it replaces inside it only.
  editor.logic().Sel().SetAnchor(TextPos(0, 1));
  editor.logic().Sel().SetSelection(TextPos(0, 1), TextPos(4, 1));
  editor.profile.WriteInt("Edit\\Replace", "ReplaceSelect", 0);
  QTest::keyClick(&editor.view(), Qt::Key_H, Qt::ControlModifier);
  dialog = editor.view().replaceDialog();
  // Chosen although the stored ReplaceSelect is 0, so the selection made before opening the dialog
  // decides the scope.
  QVERIFY(dialog->findChild<QRadioButton*>(U("selection"))->isChecked());
  dialog->findWhat()->setEditText(U("aa"));
  dialog->replaceWith()->setEditText(U("X"));
  dialog->findChild<QCheckBox*>(U("wholeWord"))->setChecked(false);
  AnswerMessage(&message);
  QTest::mouseClick(dialog->findChild<QPushButton*>(U("replaceAll")), Qt::LeftButton);
  QCOMPARE(message, U("1 個を置換しました"));
  QCOMPARE(editor.text(), QByteArray("aa B aa\nc X"));
  dialog->close();
}

// A longer text in the history never completes what is typed: Tab or Enter after a prefix
// searches the prefix.
void EditorWidgetTest::fieldsTakeWhatIsTyped() {
  Editor editor({"skel_table\nskel_one skel_two ske"});
  AddToEditorHistory(editor.profile, EditorHistory::Find, "skel_table");
  // The same longer text is both in the history and the last one searched for, so completion from
  // either source would show up in the field.
  editor.profile.WriteText("Edit\\Find", "FindWhat", "skel_table");
  QTest::keyClick(&editor.view(), Qt::Key_F, Qt::ControlModifier);
  CFindDlg* find = editor.view().findDialog();
  QVERIFY(find);
  QApplication::setActiveWindow(find);
  find->findWhat()->lineEdit()->setFocus();
  QTRY_VERIFY(find->findWhat()->lineEdit()->hasFocus());
  QTest::keyClicks(find->findWhat()->lineEdit(), U("skel_"));
  QTest::keyClick(find->findWhat()->lineEdit(), Qt::Key_Tab);
  QCOMPARE(find->findWhat()->currentText(), U("skel_"));
  find->findWhat()->lineEdit()->setFocus();
  QTest::keyClick(find->findWhat()->lineEdit(), Qt::Key_Return);
  QTRY_VERIFY(!editor.view().findDialog());
  TextPos s, e;
  editor.logic().Sel().Selection(s, e);
  // A match of five characters is "skel_"; a completed "skel_table" would have selected ten.
  QCOMPARE(e.x - s.x, 5);

  editor.logic().Sel().SetCaret(TextPos(0, 0));
  // Removes the match found above, so the replace dialog opens with nothing selected and works on
  // the whole text.
  editor.logic().Sel().SetSelection(TextPos(0, 0), TextPos(0, 0));
  QTest::keyClick(&editor.view(), Qt::Key_H, Qt::ControlModifier);
  CReplaceDlg* replace = editor.view().replaceDialog();
  QVERIFY(replace);
  QApplication::setActiveWindow(replace);
  replace->findWhat()->lineEdit()->setFocus();
  QTRY_VERIFY(replace->findWhat()->lineEdit()->hasFocus());
  replace->findWhat()->lineEdit()->selectAll();
  QTest::keyClicks(replace->findWhat()->lineEdit(), U("ske"));
  QCOMPARE(replace->findWhat()->currentText(), U("ske"));
  replace->replaceWith()->setEditText(U("K"));
  QString message;
  AnswerMessage(&message);
  QTest::mouseClick(replace->findChild<QPushButton*>(U("replaceAll")), Qt::LeftButton);
  // "ske" is found in skel_table, skel_one, skel_two and at the end by itself, which makes four.
  // Had the field been completed to "skel_table", there would be one.
  QCOMPARE(message, U("4 個を置換しました"));
  QCOMPARE(editor.text(), QByteArray("Kl_table\nKl_one Kl_two K"));
  replace->close();
}

// What is selected is offered as the X primary selection, as it is when another program asks.
void EditorWidgetTest::selectionIsThePrimarySelection() {
  Editor editor({"abc def\nghi"});
  // With nothing selected there is no offer at all, rather than one with an empty text.
  QVERIFY(!editor.view().primaryOffer());
  for (int i = 0; i < 3; ++i) QTest::keyClick(&editor.view(), Qt::Key_Right, Qt::ShiftModifier);
  const QMimeData* offer = editor.view().primaryOffer();
  QVERIFY(offer);
  QCOMPARE(offer->text(), U("abc"));
  QTest::keyClick(&editor.view(), Qt::Key_Down, Qt::ShiftModifier);
  // The same offer object now gives the longer text. It works the text out when asked instead of
  // keeping a copy from when the selection was made.
  QCOMPARE(offer->text(), U("abc def\nghi"));
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard->supportsSelection()) QCOMPARE(clipboard->text(QClipboard::Selection), U("abc def\nghi"));
}

// The middle button pastes the X primary selection where it is clicked, never the clipboard; a
// read-only text refuses it.
void EditorWidgetTest::middleClickPastesThePrimarySelection() {
  Editor editor({"abc def\nghi"});
  QClipboard* clipboard = QApplication::clipboard();
  // The clipboard gets a text that must not turn up in the buffer. This part runs on platforms
  // without a primary selection too, so it stands before the skip.
  clipboard->setText(U("XY"), QClipboard::Clipboard);
  QTest::mouseClick(editor.port(), Qt::MiddleButton, {}, editor.PointOf(TextPos(4, 0)));
  QCOMPARE(editor.text(), QByteArray("abc def\nghi"));
  if (!clipboard->supportsSelection()) QSKIP("no primary selection on this platform (offscreen); run under X (xcb) to check it");

  clipboard->setText(U("1\n2"), QClipboard::Selection);
  QTest::mouseClick(editor.port(), Qt::MiddleButton, {}, editor.PointOf(TextPos(4, 0)));
  QCOMPARE(editor.text(), QByteArray("abc 1\n2def\nghi"));
  // "1\n2" goes in at offset 4 and splits the line into "abc 1" and "2def". The caret is behind
  // the pasted "2", at offset 1 of the new line.
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(1, 1));
  QTest::keyClick(&editor.view(), Qt::Key_Z, Qt::ControlModifier);  // one step undoes it
  QCOMPARE(editor.text(), QByteArray("abc def\nghi"));

  // What the view selects is the primary selection: a click elsewhere copies it there.
  QTest::keyClick(&editor.view(), Qt::Key_End, Qt::ControlModifier);
  for (int i = 0; i < 3; ++i) QTest::keyClick(&editor.view(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::mouseClick(editor.port(), Qt::MiddleButton, {}, editor.PointOf(TextPos(0, 0)));
  // The click puts the caret at the start and ends the selection, which is also where the pasted
  // text comes from. "ghi" must therefore be fetched before the selection is given up, or nothing
  // would be pasted.
  QCOMPARE(editor.text(), QByteArray("ghiabc def\nghi"));
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(3, 0));
  QVERIFY(editor.logic().Sel().IsSelectionEmpty());

  clipboard->setText(U("1"), QClipboard::Selection);
  editor.buffers[0]->SetReadOnly(true);
  QSignalSpy refused(&editor.view(), &CTextView::editRefused);
  QTest::mouseClick(editor.port(), Qt::MiddleButton, {}, editor.PointOf(TextPos(0, 1)));
  QCOMPARE(editor.text(), QByteArray("ghiabc def\nghi"));
  // One signal for one click: the refusal is made known instead of the click being ignored
  // silently, and the text stays as it was.
  QCOMPARE(refused.count(), 1);
}

// The regular-expression box of find and replace: the pattern as the search takes it, every
// match of the find framed in the view, groups in the replacement, a bad pattern reported.
void EditorWidgetTest::regularExpressionsFindReplaceAndMark() {
  Editor editor({"a1 b22 c333\nnone\nd4"});
  editor.colours.SetColour(COLORINDEX_MATCHBKGND, Rgb(255, 255, 0));
  QTest::keyClick(&editor.view(), Qt::Key_F, Qt::ControlModifier);
  CFindDlg* find = editor.view().findDialog();
  QVERIFY(find);
  find->findChild<QCheckBox*>(U("regExp"))->setChecked(true);
  find->findWhat()->setEditText(U("[0-9]+"));
  QTest::mouseClick(find->findNextButton(), Qt::LeftButton);
  QTRY_VERIFY(!editor.view().findDialog());
  TextPos s, e;
  editor.logic().Sel().Selection(s, e);
  QCOMPARE(s, TextPos(1, 0));
  // In "a1 b22 c333" the digits cover 1 to 2, 4 to 6 and 8 to 11. The find takes the first, and F3
  // goes on with the same pattern and the regular-expression flag.
  QCOMPARE(e, TextPos(2, 0));
  QTest::keyClick(&editor.view(), Qt::Key_F3);
  editor.logic().Sel().Selection(s, e);
  QCOMPARE(s, TextPos(4, 0));
  QCOMPARE(e, TextPos(6, 0));
  QCOMPARE(ReadFindDialogKeys(editor.profile).regExp, 1);
  // Every match is framed, the others too; none where there is no digit.
  const QImage image = editor.Grab();
  // The frame is a darker shade of the match colour: darker(170) divides the brightness by 1.7,
  // giving about (150, 150, 0). That is far enough from the yellow itself, the white ground and
  // the black text for HasColour.
  const QColor mark = Q(Rgb(255, 255, 0)).darker(170);
  auto cells = [&](TextPos from, int count) {
    const ViewPoint at = editor.logic().Layout().TextToClient(from);
    return QRect(at.x, at.y, editor.logic().Scroller().CharWidth() * count, editor.logic().Scroller().LineHeight());
  };
  QVERIFY(HasColour(image, cells(TextPos(8, 0), 3), mark));
  QVERIFY(HasColour(image, cells(TextPos(1, 2), 1), mark));
  QVERIFY(!HasColour(image, cells(TextPos(0, 1), 4), mark));

  // Replace with groups, over the whole file.
  editor.logic().Sel().SetCaret(TextPos(0, 0));
  editor.logic().Sel().SetSelection(TextPos(0, 0), TextPos(0, 0));
  QTest::keyClick(&editor.view(), Qt::Key_H, Qt::ControlModifier);
  CReplaceDlg* replace = editor.view().replaceDialog();
  QVERIFY(replace);
  QVERIFY(replace->findChild<QCheckBox*>(U("regExp"))->isChecked());  // from the last search
  replace->findWhat()->setEditText(U("([a-z])([0-9]+)"));
  replace->replaceWith()->setEditText(U("$2$1"));
  QString message;
  AnswerMessage(&message);
  QTest::mouseClick(replace->findChild<QPushButton*>(U("replaceAll")), Qt::LeftButton);
  QCOMPARE(message, U("4 個を置換しました"));
  QCOMPARE(editor.text(), QByteArray("1a 22b 333c\nnone\n4d"));
  // A pattern that does not compile says why, as the search does.
  replace->findWhat()->setEditText(U("(unclosed"));
  AnswerMessage(&message);
  QTest::mouseClick(replace->findChild<QPushButton*>(U("findNext")), Qt::LeftButton);
  // The beginning alone is compared, because the reason for the failure follows it in the message.
  QVERIFY2(message.startsWith(U("正規表現不正")), qPrintable(message));
  replace->close();
}

void EditorWidgetTest::goToLineDialog() {
  QByteArray text;
  for (int i = 0; i < 300; ++i) text += "l\n";
  Editor editor({text}, QSize(400, 200));
  WhenModal<CGoToLineDlg>([](CGoToLineDlg* dialog) {
    auto* spin = dialog->findChild<QSpinBox*>(U("lineNumber"));
    QCOMPARE(spin->maximum(), 301);
    spin->setValue(250);
    dialog->accept();
  });
  QTest::keyClick(&editor.view(), Qt::Key_G, Qt::ControlModifier);
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(0, 249));
  QCOMPARE(FirstLineWithFlag(*editor.buffers[0], kFlagHitLine), 249);
  // The line is centred in the view.
  const int top = editor.logic().Scroller().TopLine();
  QVERIFY(top < 249 && 249 < top + editor.logic().Scroller().ScreenLines());
  // One line of difference is allowed, since halving the number of rows rounds down.
  QVERIFY(std::abs(249 - (top + editor.logic().Scroller().ScreenLines() / 2)) <= 1);

  // Cancel has to leave the caret where the first jump put it.
  WhenModal<CGoToLineDlg>([](CGoToLineDlg* dialog) { dialog->reject(); });
  QTest::keyClick(&editor.view(), Qt::Key_G, Qt::ControlModifier);
  QCOMPARE(editor.logic().Sel().Caret(), TextPos(0, 249));
}

// A print to PDF: as many pages as the layout gives, each with its footer, the text on them at
// the screen font's size (a setting keeps the half size of old), and a line longer than the print
// width wrapped rather than cut.
void EditorWidgetTest::printToPdf() {
  QByteArray text;
  for (int i = 1; i <= 300; ++i) text += "line " + QByteArray::number(i) + "\n";
  text += QByteArray(400, 'w') + " tailoflongline\n";
  Editor editor({text});
  // The margins are stored in hundredths of a millimetre, so these are 20 mm on each side and
  // leave 257 mm of A4's 297 mm height.
  WritePageMargins(editor.profile, {2000, 2000, 2000, 2000});
  // Runs an outside program and returns what it prints. If the program cannot be started the
  // result is empty, so printToPdf needs pdfinfo and pdftotext installed.
  auto run = [](const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
  };
  // The pages of a print, as pdftotext reads them.
  auto print = [&](const QString& name) {
    const QString pdf = editor.dir.filePath(name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!editor.view().PrintTo(printer)) return QStringList();
    const QRegularExpressionMatch match = QRegularExpression(U("Pages:\\s+(\\d+)")).match(run(U("pdfinfo"), {pdf}));
    QStringList pages;
    // If pdfinfo gave no page count the loop does not run and the list stays empty, which the
    // check on the number of pages then catches. Each page is read by itself so that its footer
    // can be checked against its number.
    for (int page = 1; match.hasMatch() && page <= match.captured(1).toInt(); ++page) {
      pages << run(U("pdftotext"), {U("-f"), QString::number(page), U("-l"), QString::number(page), U("-layout"), pdf, U("-")});
    }
    return pages;
  };
  const QStringList pages = print(U("out.pdf"));
  QVERIFY(pages.size() >= 2);
  QString all;
  for (int page = 1; page <= pages.size(); ++page) {
    const QString& content = pages[page - 1];
    QVERIFY2(content.contains(U("%1 / %2 ページ").arg(page).arg(pages.size())), qPrintable(content));
    all += content;
  }
  QVERIFY(all.contains(U("line 1\n")) && all.contains(U("line 300")));
  QVERIFY(all.contains(U("tailoflongline")));
  QVERIFY(all.indexOf(U("line 1\n")) < all.indexOf(U("line 300")));
  // 14 pixels on a 96 dpi screen are 10.5 points: about 60 lines fill 257 mm of A4.
  const int perPage = int(pages[0].count(U("line ")));
  // The range leaves room for fonts whose line height differs, but not for text at half or double
  // size, which would give about 120 or 30 lines.
  QVERIFY2(perPage >= 40 && perPage <= 80, qPrintable(QString::number(perPage)));
  editor.profile.WriteInt("Edit\\PageSetup", "FontScale", 50);
  const QStringList half = print(U("half.pdf"));
  // Half the size fits twice as many lines on a page. The four lines of slack cover rounding: from
  // 60 lines a page, at least 116 are expected.
  QVERIFY2(half.size() >= 1 && half[0].count(U("line ")) >= 2 * perPage - 4, qPrintable(QString::number(half.size())));

  // The print command asks with the print dialog first; cancelled, nothing is printed.
  bool asked = false;
  // Waits for a plain QDialog, the base class, so whichever dialog the print command shows is
  // caught. The flag is checked afterwards, as nothing else would show that the command had asked.
  WhenModal<QDialog>([&](QDialog* dialog) {
    asked = true;
    dialog->reject();
  });
  editor.view().OnCommand(ID_FILE_PRINT);
  QVERIFY(asked);
}

// The caret is a 2-pixel bar in the text colour at the caret; the selection is drawn in the
// selection colours with the focus, and without it only while a find dialog is up.
void EditorWidgetTest::drawsCaretAndSelection() {
  Editor editor({"abcdef\nghijkl"});
  // InsertAt reports a position through these two; the test has no use for it.
  int32_t sinkLine = 0, sinkX = 0;
  CTextEditViewLogic& logic = editor.logic();
  logic.Sel().SetCaret(TextPos(3, 0));
  QTRY_VERIFY(editor.view().caretShown());
  const int height = logic.Scroller().LineHeight();
  const ViewPoint at = logic.Layout().TextToClient(TextPos(3, 0));
  QImage image = editor.Grab();
  // Both columns are compared exactly, which a bar of one pixel or a blurred one would not pass.
  QCOMPARE(image.pixelColor(at.x, at.y + height / 2), Q(kText));
  QCOMPARE(image.pixelColor(at.x + 1, at.y + height / 2), Q(kText));
  QCOMPARE(editor.view().caretRect(), QRect(at.x, at.y, 2, height));

  logic.Sel().SetAnchor(TextPos(1, 0));
  logic.Sel().SetSelection(TextPos(1, 0), TextPos(2, 1));
  const QRect selected(logic.Layout().TextToClient(TextPos(2, 0)).x, 1, logic.Scroller().CharWidth() * 3, height - 2);
  const QRect after(logic.Layout().TextToClient(TextPos(3, 1)).x + 2, height + 1, logic.Scroller().CharWidth() * 2, height - 2);
  image = editor.Grab();
  QVERIFY(HasColour(image, selected, Q(kSelection)));
  QVERIFY(!HasColour(image, after, Q(kSelection)));

  // Scrolled to the right past the caret's column, the caret is not shown.
  logic.Sel().SetSelection(TextPos(3, 0), TextPos(3, 0));
  editor.buffers[0]->InsertAt(nullptr, 1, 6, QByteArray(300, 'w').toStdString(), sinkLine, sinkX, kActionTyping);
  QVERIFY(editor.view().horizontalScrollBar()->isEnabled());
  editor.view().horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QVERIFY(logic.Scroller().HorizontalOffset() > 3);
  QVERIFY(!editor.view().caretShown());
  editor.view().horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  QVERIFY(editor.view().caretShown());
  logic.Sel().SetAnchor(TextPos(1, 0));
  logic.Sel().SetSelection(TextPos(1, 0), TextPos(2, 1));

  // Without focus the selection is drawn as text ...
  auto* other = new QLineEdit(&editor.window);
  other->show();
  other->setFocus();
  QTRY_VERIFY(!editor.view().hasFocus());
  QVERIFY(!editor.view().caretShown());
  image = editor.Grab();
  QVERIFY(!HasColour(image, selected, Q(kSelection)));
  // ... except while a find dialog is up.
  editor.view().OnCommand(ID_EDIT_FIND);
  QVERIFY(editor.view().findDialog());
  image = editor.Grab();
  QVERIFY(HasColour(image, selected, Q(kSelection)));
  // The view gets no focus back before this point, so the selection seen above is due to the open
  // dialog alone.
  editor.view().findDialog()->reject();
}

// A double-width character takes two cells: its ink reaches into the second cell, the next
// character starts after both, and a click on its right half puts the caret after it.
void EditorWidgetTest::drawsDoubleWidthCharacter_data() {
  QTest::addColumn<int>("codePage");
  QTest::addColumn<QByteArray>("wide");
  // The rows differ in the number of bytes, three against two, while the width on the screen must
  // be two cells in both. That separates code that counts bytes from code that counts cells.
  QTest::newRow("UTF-8") << 65001 << QByteArray("\xE6\xBC\xA2");
  QTest::newRow("Shift-JIS") << 932 << QByteArray("\x8A\xBF");
}

void EditorWidgetTest::drawsDoubleWidthCharacter() {
  QFETCH(int, codePage);
  QFETCH(QByteArray, wide);
  // Stands before the editor, so that loading, layout and drawing all take place under the row's
  // code page.
  ScopedCodePage scoped(static_cast<CodePage>(codePage));
  Editor editor({wide + "x\nxxx"});
  CTextEditViewLogic& logic = editor.logic();
  const int cw = logic.Scroller().CharWidth();
  const int height = logic.Scroller().LineHeight();
  const int32_t after = static_cast<int32_t>(wide.size());
  QCOMPARE(logic.Layout().TextToClient(TextPos(after, 0)).x - logic.Layout().TextToClient(TextPos(0, 0)).x, 2 * cw);
  // Moves the caret to the second line, so that its bar does not count as ink in the first.
  logic.Sel().SetCaret(TextPos(0, 1));
  const QImage image = editor.Grab();
  const int left = logic.Layout().TextToClient(TextPos(0, 0)).x;
  QVERIFY(Ink(image, QRect(left + 2, 0, cw - 2, height), Q(kBackground)) > 0);
  QVERIFY(Ink(image, QRect(left + cw, 0, cw, height), Q(kBackground)) > 0);
  // Three quarters of the way across the character, in its second cell. With cells 8 pixels wide
  // this is 13 pixels in, past the middle at 8, so the caret goes behind the character and not
  // between its bytes.
  QTest::mouseClick(editor.port(), Qt::LeftButton, {}, QPoint(left + cw + cw / 2 + 1, height / 2));
  QCOMPARE(logic.Sel().Caret(), TextPos(after, 0));
  QTest::keyClick(&editor.view(), Qt::Key_Left);
  QCOMPARE(logic.Sel().Caret(), TextPos(0, 0));
  QTest::keyClick(&editor.view(), Qt::Key_Right);
  QCOMPARE(logic.Sel().Caret(), TextPos(after, 0));
}

void EditorWidgetTest::drawsMarginIcon() {
  Editor editor({"a\nb\nc"});
  CTextEditViewLogic& logic = editor.logic();
  const int height = logic.Scroller().LineHeight();
  const QRect icon(5, height + (height - 16) / 2, 16, 16);
  QImage image = editor.Grab();
  // The ink already in that spot is the baseline, so the test does not depend on the margin being
  // empty there.
  const int plain = Ink(image, icon, Q(kMargin));
  logic.Sel().SetCaret(TextPos(0, 1));
  QTest::keyClick(&editor.view(), Qt::Key_F2, Qt::ControlModifier);
  image = editor.Grab();
  // The same key sets the bookmark and takes it away again. Twenty pixels more than the baseline
  // show that an icon was drawn, and the exact baseline afterwards shows that the margin was
  // painted over completely.
  QVERIFY(Ink(image, icon, Q(kMargin)) > plain + 20);
  QTest::keyClick(&editor.view(), Qt::Key_F2, Qt::ControlModifier);
  image = editor.Grab();
  QCOMPARE(Ink(image, icon, Q(kMargin)), plain);
}

// A byte that is no character of the code page shows as a substitute, and the caret passes it
// as one character; the byte itself is never changed.
void EditorWidgetTest::drawsSubstituteForStrayByte_data() {
  QTest::addColumn<int>("codePage");
  QTest::addColumn<QByteArray>("stray");
  QTest::newRow("UTF-8, a byte that starts nothing") << 65001 << QByteArray("\xFF");
  // A space cannot be the second byte of a Shift-JIS character. The lead byte and the space are
  // still passed as one unit, so the caret goes from 1 to 3.
  QTest::newRow("Shift-JIS, a lead byte with no trail byte") << 932 << QByteArray("\x81\x20");
  QTest::newRow("Shift-JIS, a byte of no character") << 932 << QByteArray("\xA0");
}

void EditorWidgetTest::drawsSubstituteForStrayByte() {
  QFETCH(int, codePage);
  QFETCH(QByteArray, stray);
  ScopedCodePage scoped(static_cast<CodePage>(codePage));
  Editor editor({"a" + stray + "b"});
  CTextEditViewLogic& logic = editor.logic();
  const int cw = logic.Scroller().CharWidth();
  const QImage image = editor.Grab();
  const int x = logic.Layout().TextToClient(TextPos(1, 0)).x;
  QVERIFY(Ink(image, QRect(x + 1, 0, cw - 2, logic.Scroller().LineHeight()), Q(kBackground)) > 0);
  logic.Sel().SetCaret(TextPos(1, 0));
  QTest::keyClick(&editor.view(), Qt::Key_Right);
  QCOMPARE(logic.Sel().Caret(), TextPos(1 + static_cast<int32_t>(stray.size()), 0));
  QTest::keyClick(&editor.view(), Qt::Key_Delete);
  // Delete takes the "b" after the stray bytes. What is left still has those bytes as they were
  // loaded, so showing a substitute has not written it into the text.
  QCOMPARE(editor.text(), "a" + stray);
}

// Page setup shows the stored margins and keeps what the user sets in "Edit\\PageSetup".
void EditorWidgetTest::pageSetupKeepsMargins() {
  Editor editor({"text"});
  WritePageMargins(editor.profile, {1500, 1000, 1000, 1000});
  bool shown = false;
  WhenModal<QDialog>([&](QDialog* dialog) {
    auto* left = dialog->findChild<QDoubleSpinBox*>(U("leftMargin"));
    auto* top = dialog->findChild<QDoubleSpinBox*>(U("topMargin"));
    QVERIFY(left && top);
    // Set once both boxes have been found, so the check after the command fails if the dialog did
    // not come up or lacks one of them.
    shown = true;
    // The box shows the unit the dialog chose; the stored 15 mm in it, then a new top margin.
    const double perMm = left->value() / 15.0;
    // If the box shows centimetres, 15 mm reads as 1.5, perMm is 0.1 and 25 mm is entered as 2.5;
    // in millimetres perMm is 1. The test therefore works with whichever unit the dialog picks.
    top->setValue(25.0 * perMm);
    dialog->accept();
  });
  editor.view().OnCommand(ID_FILE_PRINT_SETUP);
  QVERIFY(shown);
  const PageMargins margins = ReadPageMargins(editor.profile);
  // The margin nobody changed must come back exactly, with nothing lost by converting it to the
  // box's unit and back. The one typed in may be off by up to 0.05 mm, because the box rounds to
  // its decimals.
  QCOMPARE(margins.left, 1500);
  QVERIFY(std::abs(margins.top - 2500) <= 5);
}

// The preview lays the pages out as printing does.
void EditorWidgetTest::printPreviewShowsThePages() {
  QByteArray text;
  for (int i = 0; i < 400; ++i) text += "preview line\n";
  Editor editor({text});
  int pages = 0;
  // The pages are counted while the dialog is up, as its preview goes with it. Rejecting it lets
  // the command return; if no dialog appears the count stays 0 and the check fails.
  WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
    if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) pages = preview->pageCount();
    dialog->reject();
  });
  editor.view().OnCommand(ID_FILE_PRINT_PREVIEW);
  QVERIFY(pages >= 2);
}

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The class with
// Q_OBJECT is declared in a .cpp, so the code moc generates for it is included at the end, where
// the class is already known.
QTEST_MAIN(EditorWidgetTest)
#include "editor_widget_test.moc"
