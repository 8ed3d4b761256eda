#include <gtest/gtest.h>

#include "editor/view_model/find_dialogs.h"
#include "platform/codepage.h"
#include "view_fixture.h"

namespace qm {
namespace {

struct Range {
  TextPos s, e;
  bool operator==(const Range&) const = default;
};
Range Sel(const CTextViewLogic& v) {
  Range r;
  v.Sel().Selection(r.s, r.e);
  return r;
}

class FindTest : public ViewTest {
 protected:
  // A find dialog closed with OK on text, as Ctrl+F then Enter does it.
  void FindWithDialog(std::string_view text, bool up = false) {
    CFindDialogLogic dialog(view);
    dialog.Open(settings);
    dialog.text = text;
    // Set after Open, like the text, so that the test's values count whatever Open has filled in.
    dialog.directionUp = up;
    bool ok = dialog.FindNext();
    // A hit closes the dialog as OK, which keeps the search for RepeatFind and the text in the
    // settings; a miss closes it as a cancel.
    dialog.Close(ok, settings);
  }
  EditorFindSettings settings;
};

TEST_F(FindTest, F3RepeatsDownAndWrapsAround) {
  Load({"ab ab"});
  FindWithDialog("ab");
  EXPECT_EQ(Sel(view), (Range{{0, 0}, {2, 0}}));
  EXPECT_EQ(view.Sel().Caret(), TextPos(2, 0));
  EXPECT_EQ(settings.findWhat, "ab");
  view.Find().RepeatFind();
  EXPECT_EQ(Sel(view), (Range{{3, 0}, {5, 0}}));
  view.Find().RepeatFind();
  EXPECT_EQ(Sel(view), (Range{{0, 0}, {2, 0}}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(FindTest, NotFoundShowsTheTextAndChangesNothing) {
  Load({"abc"});
  view.Sel().SetSelection(TextPos(0, 0), TextPos(1, 0));
  CFindDialogLogic dialog(view);
  dialog.Open(settings);
  EXPECT_EQ(dialog.text, "a");  // the selection within one line
  dialog.text = "zz";
  EXPECT_FALSE(dialog.FindNext());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "検索文字列は見つかりません\"zz\"");
  EXPECT_EQ(Sel(view), (Range{{0, 0}, {1, 0}}));
  dialog.Close(false, settings);  // cancel: no last search, settings untouched
  EXPECT_FALSE(view.Find().GetLastSearch().valid);
  EXPECT_EQ(settings.findWhat, "");
  EXPECT_FALSE(view.Find().RepeatFind());
}

TEST_F(FindTest, WholeWordAndCase) {
  Load({"xab ab", "aaa", "ABC"});
  TextPos found;
  ASSERT_TRUE(view.Find().FindText("ab", TextPos(0, 0), FIND_WHOLE_WORD, false, found));
  EXPECT_EQ(found, TextPos(4, 0));
  EXPECT_FALSE(view.Find().FindTextInBlock("aa", TextPos(0, 1), TextPos(0, 1), TextPos(3, 1), FIND_WHOLE_WORD, true, found));
  ASSERT_TRUE(view.Find().FindText("abc", TextPos(0, 1), 0, false, found));
  EXPECT_EQ(found, TextPos(0, 2));
  EXPECT_FALSE(view.Find().FindText("abc", TextPos(0, 0), FIND_MATCH_CASE, true, found));
  EXPECT_FALSE(view.Find().FindText("", TextPos(0, 0), 0, true, found));
}

// Upward finds the match before the caret: on the caret's line the last one left of it, then the
// last one of each line above; repeated, it walks back through every match and wraps to the end.
TEST_F(FindTest, UpwardSearchWalksBackThroughEveryMatch) {
  Load({"key", "none", "key key", "x key"});
  TextPos found;
  ASSERT_TRUE(view.Find().FindText("key", TextPos(5, 3), FIND_DIRECTION_UP, true, found));
  EXPECT_EQ(found, TextPos(2, 3));
  ASSERT_TRUE(view.Find().FindText("key", TextPos(1, 3), FIND_DIRECTION_UP, true, found));
  EXPECT_EQ(found, TextPos(4, 2));
  view.Sel().SetCaret(TextPos(5, 3));
  FindWithDialog("key", true);
  EXPECT_EQ(Sel(view), (Range{{2, 3}, {5, 3}}));
  for (TextPos expected : {TextPos(4, 2), TextPos(0, 2), TextPos(0, 0), TextPos(2, 3)}) {
    view.Find().RepeatFind();
    EXPECT_EQ(Sel(view).s, expected);
  }
  view.Find().RepeatFindOpposite();  // down from the match's end: wraps to the first
  EXPECT_EQ(Sel(view).s, TextPos(0, 0));
  view.Find().RepeatFindOpposite();
  EXPECT_EQ(Sel(view).s, TextPos(0, 2));
  // The dialog going up from a match just found takes the one before it.
  FindWithDialog("key", true);
  EXPECT_EQ(Sel(view).s, TextPos(0, 0));
  EXPECT_TRUE(host.messages.empty());
}

// A regular expression in the editor finds what pcre2grep -o finds in each line (case and word
// rules aside, which pcre2grep does not share).
TEST_F(FindTest, RegularExpressionMatchesAgreeWithPcre2grep) {
  const std::vector<std::string> lines = {"a1 b22 c333", "xyyy xy yx", "abc abd ab", "no digits", "tab\there 42"};
  Load(lines);
  char name[] = "/tmp/qm_regex_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  for (const std::string& line : lines) ASSERT_EQ(write(fd, (line + "\n").data(), line.size() + 1), ssize_t(line.size() + 1));
  close(fd);
  for (const char* pattern : {"[0-9]+", "(?<=x)y+", "ab[cd]?", "\\s\\w", "y{2,}|x"}) {
    view.Find().SetLastSearch(pattern, FIND_REGEX | FIND_MATCH_CASE);
    std::string ours;
    std::vector<std::pair<int32_t, int32_t>> matches;
    for (int32_t line = 0; line < static_cast<int32_t>(lines.size()); ++line) {
      view.Find().LastSearchMatches(line, matches);
      for (const auto& [start, length] : matches) ours += lines[static_cast<size_t>(line)].substr(start, length) + "\n";
    }
    const std::string command = std::string("pcre2grep -o '") + pattern + "' " + name;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string theirs;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) theirs.append(buffer, n);
    pclose(pipe);
    EXPECT_EQ(ours, theirs) << pattern;
  }
  unlink(name);
  // F3 walks the same matches; the dialog's text is taken as a regular expression.
  view.Sel().SetCaret(TextPos(0, 0));
  view.Sel().SetSelection(TextPos(0, 0), TextPos(0, 0));
  view.Find().SetLastSearch("[0-9]+", FIND_REGEX);
  for (TextPos expected : {TextPos(1, 0), TextPos(4, 0), TextPos(8, 0), TextPos(9, 4), TextPos(1, 0)}) {
    view.Find().RepeatFind();
    EXPECT_EQ(Sel(view).s, expected);
  }
}

TEST_F(FindTest, ABlockSearchFindsOnlyMatchesWhollyInsideTheBlock) {
  Load({"ab ab ab"});
  TextPos found;
  EXPECT_FALSE(view.Find().FindTextInBlock("ab", TextPos(4, 0), TextPos(0, 0), TextPos(4, 0), 0, false, found));
  ASSERT_TRUE(view.Find().FindTextInBlock("ab", TextPos(0, 0), TextPos(1, 0), TextPos(7, 0), 0, false, found));
  EXPECT_EQ(found, TextPos(3, 0));
  EXPECT_FALSE(view.Find().FindTextInBlock("ab", TextPos(0, 0), TextPos(2, 0), TextPos(2, 0), 0, true, found));
}

class ReplaceTest : public FindTest {
 protected:
  CReplaceDialogLogic dialog{view};
  // The replacement goes in through the settings before Open, the search text straight into the
  // dialog after it. A failed ASSERT_TRUE leaves only this helper, so the test itself would still
  // run on.
  void Start(std::string_view find, std::string_view with) {
    settings.replaceWith = with;
    ASSERT_TRUE(dialog.Open(settings));
    dialog.findText = find;
  }
};

// The new text contains the search text, so the search must go on behind each insertion; otherwise
// it would never run out of matches.
TEST_F(ReplaceTest, ReplaceAllOfAWithAaReplacesEachOriginalMatchOnce) {
  Load({"a b a"});
  Start("a", "aa");
  EXPECT_EQ(dialog.ReplaceAllClicked(), 2);
  EXPECT_EQ(Lines(), (LineList{"aa b aa"}));
  EXPECT_EQ(host.messages, (std::vector<std::string>{"2 個を置換しました"}));
}

TEST_F(ReplaceTest, ReplaceAllFromTheMiddleWrapsAndNeverReplacesItsOwnText) {
  const struct {
    LineList text;
    TextPos caret;
    const char* find;
    const char* with;
    LineList expected;
    int count;
  } cases[] = {
      {{"xa a", "a"}, {3, 0}, "a", "ba", {"xba ba", "ba"}, 3},
      {{"aaaa"}, {1, 0}, "aa", "a", {"aaa"}, 1},  // the wrapped match overlaps the first one
      {{"a-a-a"}, {2, 0}, "a", "x\r\na", {"x", "a-x", "a-x", "a"}, 3},
      {{"cat", "cat cat"}, {0, 0}, "cat", "cat cat", {"cat cat", "cat cat cat cat"}, 3},
      {{"ab"}, {0, 0}, "ab", "", {""}, 1},
  };
  for (const auto& c : cases) {
    host.messages.clear();
    Load(c.text);
    view.Sel().SetCaret(c.caret);
    view.Sel().SetAnchor(c.caret);
    CReplaceDialogLogic replace(view);
    settings.replaceWith = c.with;
    ASSERT_TRUE(replace.Open(settings));
    replace.findText = c.find;
    EXPECT_EQ(replace.ReplaceAllClicked(), c.count) << c.find;
    EXPECT_EQ(Lines(), c.expected) << c.find;
    replace.Close(settings);
  }
}

// Far more replacements than the undo history keeps records: still one undo step, back to the
// text as it was loaded.
TEST_F(ReplaceTest, ReplaceAllIsOneUndoStepWhateverItsSize) {
  const LineList before(700, "a a");
  Load(before);
  Start("a", "bb");
  EXPECT_EQ(dialog.ReplaceAllClicked(), 1400);
  const LineList after(700, "bb bb");
  EXPECT_EQ(Lines(), after);
  EXPECT_TRUE(view.Undo());
  EXPECT_EQ(Lines(), before);
  EXPECT_FALSE(buffer.History().HasUndo());
  EXPECT_FALSE(buffer.IsModified());
  EXPECT_TRUE(view.Redo());
  EXPECT_EQ(Lines(), after);
  EXPECT_FALSE(buffer.History().HasRedo());
}

// Without match case a match may be longer or shorter than the search text (Ɫ is three bytes,
// ɫ two): the selection and each replacement take the match as found.
TEST_F(ReplaceTest, MatchesOfAnotherLengthAreSelectedAndReplacedWhole) {
  ScopedCodePage page(CodePage::Utf8);
  Load({"\xC9\xAB \xE2\xB1\xA2 \xC9\xAB", "CAF\xC3\x89"});  // ɫ Ɫ ɫ / CAFÉ
  FindWithDialog("\xE2\xB1\xA2");
  EXPECT_EQ(Sel(view), (Range{{0, 0}, {2, 0}}));
  view.Find().RepeatFind();
  EXPECT_EQ(Sel(view), (Range{{3, 0}, {6, 0}}));
  FindWithDialog("caf\xC3\xA9");
  EXPECT_EQ(Sel(view), (Range{{0, 1}, {5, 1}}));
  view.Sel().SetCaret(TextPos(0, 0));
  view.Sel().SetAnchor(TextPos(0, 0));
  Start("\xE2\xB1\xA2", "L");
  EXPECT_EQ(dialog.ReplaceAllClicked(), 3);
  EXPECT_EQ(Lines(), (LineList{"L L L", "CAF\xC3\x89"}));
}

TEST_F(ReplaceTest, ReplaceAllInTheSelectionStaysInsideIt) {
  Load({"a a", "a a", "a a"});
  view.Sel().SetSelection(TextPos(2, 0), TextPos(1, 2));
  settings.replaceSelect = 0;
  Start("a", "bb");
  EXPECT_EQ(dialog.scope, CReplaceDialogLogic::kScopeSelection);
  EXPECT_EQ(dialog.ReplaceAllClicked(), 4);
  EXPECT_EQ(Lines(), (LineList{"a bb", "bb bb", "bb a"}));
  EXPECT_EQ(dialog.BlockEnd(), TextPos(2, 2));  // the block still ends after the last one
  dialog.Close(settings);
  EXPECT_EQ(Sel(view), (Range{{2, 0}, {2, 2}}));
  EXPECT_EQ(settings.replaceSelect, 0);
}

TEST_F(ReplaceTest, FindNextAndReplaceStepThroughTheMatches) {
  Load({"one two one", "one"});
  Start("one", "1");
  dialog.FindNextClicked();
  EXPECT_TRUE(dialog.found);
  EXPECT_EQ(Sel(view), (Range{{0, 0}, {3, 0}}));
  dialog.ReplaceClicked();  // replaces and selects the next
  EXPECT_EQ(Lines(), (LineList{"1 two one", "one"}));
  // This match began at column 8; "1" is two bytes shorter than "one", so it is now at 6.
  EXPECT_EQ(Sel(view), (Range{{6, 0}, {9, 0}}));
  dialog.FindNextClicked();
  EXPECT_EQ(Sel(view), (Range{{0, 1}, {3, 1}}));
  dialog.ReplaceClicked();
  dialog.ReplaceClicked();
  EXPECT_EQ(Lines(), (LineList{"1 two 1", "1"}));
  EXPECT_FALSE(dialog.found);
  EXPECT_EQ(host.messages.back(), "検索文字列は見つかりません\"one\"");
  view.Undo();  // a replacement is two steps: the insertion, then the removal
  view.Undo();
  EXPECT_EQ(Lines(), (LineList{"1 two one", "1"}));
}

// An empty text would match anywhere without moving the search on, so it has to be turned away
// before any replacing.
TEST_F(ReplaceTest, AnEmptySearchTextEndsAtOnce) {
  Load({"abc"});
  Start("", "x");
  EXPECT_FALSE(dialog.FindNextEnabled());
  EXPECT_EQ(dialog.ReplaceAllClicked(), 0);
  dialog.ReplaceClicked();
  EXPECT_EQ(Lines(), (LineList{"abc"}));
}

TEST_F(ReplaceTest, AReadOnlyBufferOpensNoReplaceDialog) {
  Load({"abc"});
  buffer.SetReadOnly(true);
  // Open refuses by its return value, which is why Start, which asserts success, is not used here.
  EXPECT_FALSE(dialog.Open(settings));
}

TEST_F(ReplaceTest, ReplaceSelectionSelectsTheNewText) {
  Load({"hello world"});
  EXPECT_FALSE(view.ReplaceSelection("x"));
  view.Sel().SetSelection(TextPos(6, 0), TextPos(11, 0));
  ASSERT_TRUE(view.ReplaceSelection("there"));
  EXPECT_EQ(Lines(), (LineList{"hello there"}));
  EXPECT_EQ(Sel(view), (Range{{6, 0}, {11, 0}}));
  EXPECT_EQ(view.Sel().Caret(), TextPos(11, 0));
}

}  // namespace
}  // namespace qm
