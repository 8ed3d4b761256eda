/*
 * Turns the command line into a FindOptions and supplies the usage text and the colour decision.
 * ParseFindOptions writes most options straight into the result as getopt_long meets them, search
 * criteria into the condition and the rest beside it. Exclusion lists and context counts wait in
 * local variables until the loop ends, because they depend on several options together. Then come
 * TEXT and the folders, and last the checks on combinations. The first mistake ends the parse with
 * a message, and a settings file is only noted by name, not read here.
 */
#include "find_cli/find_options.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/search_job.h"
#include "platform/text_util.h"
#include "settings/ui_language.h"

namespace qm {
namespace {

// Values for the options that have no short letter. They start at 1000, above any character code,
// so that they cannot collide with letters such as 'e' in the one switch that handles both kinds.
enum LongOnly {
  kRegexMasks = 1000,
  kNoLineComments,
  kSize,
  kModified,
  kCreated,
  kAccessed,
  kCodePage,
  kFormat,
  kIni,
  kReplace,
  kWrite,
  kBackup,
  kBreakLinks,
  kEncoding,
  kBinary,
  kNoBinary,
  kGitIgnore,
  kLanguage,
  kVersion,
  kColor,
  kExclude,
  kExcludeDir,
  kDocuments,
};

// Masks given by repeated options, joined into one list; empty when only empty ones were given.
void AddMasks(std::optional<std::string>& list, const std::string& masks) {
  // Creating the list before the test for empty masks records that the option was given at all,
  // which the caller tells apart from an absent option. Given "a", "" and "b;c" in turn, the list
  // becomes "a;b;c", with no empty entry in between.
  if (!list) list.emplace();
  if (masks.empty()) return;
  if (!list->empty()) *list += ';';
  *list += masks;
}

// Accepts plain decimal digits from 0 to limit and leaves out untouched on failure. The digit test
// comes first because strtoul alone would also take leading blanks and a sign, and would turn "-1"
// into a huge value instead of refusing it.
bool ParseUnsigned(const std::string& text, unsigned long limit, uint32_t& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoul sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would make a good number fail.
  errno = 0;
  const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  if (errno != 0 || value > limit) return false;
  // The cast loses nothing as long as limit fits in 32 bits; a new caller must keep to that.
  out = static_cast<uint32_t>(value);
  return true;
}

// "A:B" into its two halves.
bool SplitRange(const std::string& text, std::string& first, std::string& second) {
  // Exactly one colon is required: "1:2:3" and "12" are refused. A half may be empty, as in ":5",
  // and it is left to the caller's own parsing to reject that.
  const size_t colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return false;
  first = text.substr(0, colon);
  second = text.substr(colon + 1);
  return true;
}

// Sets the switch on only when both days are good, so a refused range does not turn its filter on;
// from and to may already have been written by then.
bool ParseDateRange(const std::string& text, int32_t& on, FileTime& from, FileTime& to) {
  std::string a, b;
  if (!SplitRange(text, a, b)) return false;
  // Midnight of the days, as the dialog sets them; the filter takes the to-day whole.
  if (!ParseDateText(a, from) || !ParseDateText(b, to)) return false;
  // YYYY/MM/DD is ten characters long, so a short form such as 2024/1/5, with eight, is refused
  // here whatever ParseDateText makes of it.
  if (a.size() != 10 || b.size() != 10) return false;
  on = 1;
  return true;
}

}  // namespace

bool UsesColor(ColorMode mode, int fd) {
  // An explicit choice is settled before the terminal or the environment is looked at, so "always"
  // also colours output that goes into a pipe.
  if (mode != ColorMode::Auto) return mode == ColorMode::Always;
  const char* term = std::getenv("TERM");
  // The null test must stand before the comparison: getenv gives null when TERM is unset, and a
  // std::string cannot be built from null.
  return isatty(fd) == 1 && term != nullptr && std::string(term) != "dumb";
}

// Returns a string literal that lives as long as the program, so the caller must not free it. The
// text is written by hand: a new option, default or limit in ParseFindOptions has to be entered
// here as well, for example the 4000000 KB bound of --size.
const char* FindUsageText() {
  return R"(Usage: quillmarsh-find [OPTIONS] TEXT [FOLDER...]

Searches the files of the folders (default ".") for the lines that contain TEXT and prints them.
TEXT is a plain text in which "*" stands for any run of characters within a line and "?" for one
byte, or with --regex a Perl regular expression. Letter case is ignored unless --match-case.
Several folders (one per argument) are searched one after the other; sub-folders are searched
too unless --no-subdirs. Every regular file is read as bytes of the code page, unless it starts
with a UTF-8 or UTF-16 byte-order mark; binary files (a NUL byte in the first 8 KB) are left out
unless --binary; FIFOs, sockets and devices are passed over.

Options:
  -e, --regex                TEXT is a Perl regular expression
  -c, --match-case           letter case must match
  -w, --whole-word           TEXT must stand as a whole word
  -m, --masks LIST           only files whose names match one of the masks, separated by ";"
                             (for example "*.c;*.h"); a mask matches the whole name, "*" any run
                             of characters, "?" one character; default (or ""): every file
      --regex-masks          each mask is a regular expression
      --exclude LIST         leave out the files whose names match one of these masks (always
                             wildcards, separated by ";"); repeatable
      --exclude-dir LIST     do not enter the sub-folders whose names match one of these masks
                             (for example ".git;node_modules"); repeatable
  -n, --no-subdirs           do not search sub-folders
  -l, --files-only           list the files that pass the masks and filters, without reading them
      --no-line-comments[=MARKER]
                             ignore matches inside line comments that start with MARKER
                             (default "//")
      --size MIN:MAX         only files of MIN to MAX KB (1 KB = 1024 bytes, 0 to 4000000)
      --modified FROM:TO     only files last written from the day FROM to the day TO, both
                             included (YYYY/MM/DD, local time)
      --created FROM:TO      the same with the creation time
      --accessed FROM:TO     the same with the last-access time
      --code-page N          65001 (UTF-8), 932 (Shift-JIS) or 1252 (single byte); default:
                             the locale's
      --encoding RULE        auto (default): a file that starts with a UTF-8 or UTF-16 byte-order
                             mark is searched as its text in the code page (its lines, numbers
                             and columns are those of that text); none: as bytes
      --binary               search binary files too
      --no-binary            leave out binary files (default), counted in the summary
      --gitignore            leave out what git ignores in a repository (.gitignore files,
                             .git/info/exclude, the global excludes file) and the .git folder
  -z, --archives             search inside archives and compressed files (zip, jar, tar, tar.gz,
                             tgz, tar.bz2, tar.xz, tar.zst, 7z, cpio, .gz, .bz2, .xz, .zst,
                             .lz4), archives within them too: each member as a file of its own,
                             named ARCHIVE{MEMBER} (nested: A.zip{B.tar.gz{C.txt}}); the masks
                             choose among the members unless they name the archive itself
      --documents            search the text of .docx, .xlsx, .pptx, .odt, .ods, .odp, .epub
                             (a line per paragraph or row) and .pdf files (a line per line of
                             text) instead of their bytes
      --language LANG        ja or en: the language of the summary and the messages; default:
                             Japanese when the locale (LC_ALL, LC_MESSAGES, LANG) is ja_*,
                             English otherwise
      --ini FILE             start from the search saved in the settings FILE; without TEXT or
                             FOLDER its last search text and folders are used
  -A, --after-context N      print N lines after each hit line as well (PATH-LINE-TEXT), and
                             "--" between groups of lines that do not touch, as grep does
  -B, --before-context N     print N lines before each hit line as well
  -C, --context N            N lines before and after (-A and -B take precedence)
      --color WHEN           auto (default), always or never: mark matches, paths and line
                             numbers in grep's colours; auto only on a terminal
  -j, --threads N            read files on N threads (default 0: one per core); the output is
                             the same whatever N
      --format FORMAT        grep (default): PATH:LINE:TEXT per hit line (PATH per file with
                             --files-only); rows: folder, name, line, text separated by tabs, as
                             the result list shows them; json: one JSON object per hit line
                             (a line of context has "kind":"context" and no spans)
                             (a folder, name or text with bytes that are no character of the
                             code page also comes as base64 under folder_bytes, name_bytes or
                             text_bytes; span offsets count bytes)
      --replace TEXT         list each hit line as it is ("-") and as it would be with every
                             match replaced by TEXT ("+"), file by file; with --regex, $1 … $9,
                             ${N} and ${name} in TEXT stand for the groups of the match, $$ for $
      --write                with --replace: write the files (each through a temporary file
                             renamed over it; a file changed since it was searched, read-only
                             or failing is left as it was and named on standard error)
      --backup               with --write: keep each original as NAME.bak (or NAME.bak.N)
      --break-links          with --write: a file with more than one name (hard links) gets
                             a new file under the name it was found by, and its other names
                             keep the old content (without it, the one file all names share is
                             written in place, with a journal beside it that the next run uses
                             to put a file half written by a killed run back)
  -h, --help                 show this text
      --version              show the version

A folder that does not exist or cannot be read is named on standard error, and the others are
searched; so is each file or folder below that could not be read whole, and each link to
nothing. Each file is searched once, however many links or folders of the list lead to it. At the end the summary
of the search and the elapsed time go to standard error. The file that standard output goes to
is not searched. A line longer than 64 MB is passed over.
Exit status: 0 when a line or file was found, 1 when nothing was, 2 on an error (also when a
folder given could not be searched or the results could not be written; with --write also when
a file was left as it was).
Ctrl+C stops the search and prints what was found so far; while --write writes, Ctrl+C or
SIGTERM stops it between files and tells how many files were left.
)";
}

// Changes only what the arguments name, so values already in options, such as those of a saved
// search, stay in force otherwise. On failure the options read before the mistake have already
// been stored, and the caller should not go on with them.
bool ParseFindOptions(int argc, char** argv, FindOptions& options, std::string& error) {
  // The last column is what getopt_long returns. A long name with a short twin carries its letter,
  // so both reach the same case, and the two spellings of --color share one value. The row of
  // zeros marks the end of the table and must stay last.
  static const option kLong[] = {
      {"regex", no_argument, nullptr, 'e'},
      {"match-case", no_argument, nullptr, 'c'},
      {"whole-word", no_argument, nullptr, 'w'},
      {"masks", required_argument, nullptr, 'm'},
      {"regex-masks", no_argument, nullptr, kRegexMasks},
      {"no-subdirs", no_argument, nullptr, 'n'},
      {"files-only", no_argument, nullptr, 'l'},
      {"no-line-comments", optional_argument, nullptr, kNoLineComments},
      {"size", required_argument, nullptr, kSize},
      {"modified", required_argument, nullptr, kModified},
      {"created", required_argument, nullptr, kCreated},
      {"accessed", required_argument, nullptr, kAccessed},
      {"code-page", required_argument, nullptr, kCodePage},
      {"format", required_argument, nullptr, kFormat},
      {"ini", required_argument, nullptr, kIni},
      {"replace", required_argument, nullptr, kReplace},
      {"write", no_argument, nullptr, kWrite},
      {"backup", no_argument, nullptr, kBackup},
      {"break-links", no_argument, nullptr, kBreakLinks},
      {"threads", required_argument, nullptr, 'j'},
      {"encoding", required_argument, nullptr, kEncoding},
      {"binary", no_argument, nullptr, kBinary},
      {"no-binary", no_argument, nullptr, kNoBinary},
      {"gitignore", no_argument, nullptr, kGitIgnore},
      {"language", required_argument, nullptr, kLanguage},
      {"after-context", required_argument, nullptr, 'A'},
      {"before-context", required_argument, nullptr, 'B'},
      {"context", required_argument, nullptr, 'C'},
      {"color", required_argument, nullptr, kColor},
      {"colour", required_argument, nullptr, kColor},
      {"exclude", required_argument, nullptr, kExclude},
      {"exclude-dir", required_argument, nullptr, kExcludeDir},
      {"archives", no_argument, nullptr, 'z'},
      {"documents", no_argument, nullptr, kDocuments},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  SearchCondition& c = options.condition;
  // Optional, so that an option not given (leave the condition's list alone) differs from one
  // given as an empty list (replace it with nothing).
  std::optional<std::string> excludeFiles, excludeFolders;
  // Zero rather than 1 makes glibc's getopt start afresh, its hidden state included, so the
  // function can parse more than one command line in a process.
  optind = 0;
  // Keeps getopt from printing messages of its own; mistakes are reported through error alone.
  opterr = 0;
  int opt;
  // -1 stands for "not given", since 0 is a count the user may ask for.
  int32_t before = -1, after = -1, both = -1;  // -A and -B over -C, in any order
  // A colon marks a letter that takes an argument. With no leading "+", glibc moves other
  // arguments behind the options, so "TEXT -c src" still reads -c, unless POSIXLY_CORRECT is set;
  // what remains from optind on is TEXT and the folders. A new short option needs its letter here
  // as well as in the table.
  while ((opt = getopt_long(argc, argv, "ecwm:nlj:zhA:B:C:", kLong, nullptr)) != -1) {
    const std::string arg = optarg != nullptr ? optarg : "";
    switch (opt) {
      case 'e': c.RegEx = 1; break;
      case 'c': c.MachCase = 1; break;
      case 'w': c.WholeWord = 1; break;
      // An empty list means every file, also over the masks of a saved search; whether the masks
      // compile is told once all options are read.
      case 'm': (void)c.SetMasks(arg); break;
      case kExclude: AddMasks(excludeFiles, arg); break;
      case kExcludeDir: AddMasks(excludeFolders, arg); break;
      case kRegexMasks: c.RegExFile = 1; break;
      case 'n': c.SubDir = 0; break;
      case 'l': c.FileList = 1; break;
      case kNoLineComments:
        c.NoLineCmt = 1;
        // Tests optarg and not arg, because arg is empty in two cases: the bare option, which
        // means "//", and "--no-line-comments=", which passes an empty marker. An optional
        // argument is taken only after "=", so in "--no-line-comments #" the "#" is left as an
        // ordinary argument.
        c.SetLineComment(optarg != nullptr ? arg : "//");
        break;
      case kSize: {
        std::string a, b;
        if (!SplitRange(arg, a, b) || !ParseUnsigned(a, 4000000, c.SizeMin) || !ParseUnsigned(b, 4000000, c.SizeMax)) {
          error = "--size wants MIN:MAX in KB, each 0 to 4000000: " + arg;
          return false;
        }
        // Turned on only after both bounds have parsed: "10:200" gives SizeMin 10 and SizeMax 200,
        // then switches the filter on.
        c.Size = 1;
        break;
      }
      case kModified:
      case kCreated:
      case kAccessed: {
        // The three options differ only in which switch and which pair of times they fill, so they
        // can be combined, while repeating one of them replaces its earlier range.
        const bool ok = opt == kModified   ? ParseDateRange(arg, c.UpdateTime, c.UpdateFrom, c.UpdateTo)
                        : opt == kCreated ? ParseDateRange(arg, c.CreateTime, c.CreateFrom, c.CreateTo)
                                          : ParseDateRange(arg, c.AccessTime, c.AccessFrom, c.AccessTo);
        if (!ok) {
          error = "a date range is FROM:TO, each YYYY/MM/DD: " + arg;
          return false;
        }
        break;
      }
      case kCodePage: {
        uint32_t number = 0;
        CodePage page;
        // The limit of 100000 merely keeps the number small enough for the cast to int32_t; which
        // pages are accepted is decided by CodePageFromNumber.
        if (!ParseUnsigned(arg, 100000, number) || !CodePageFromNumber(static_cast<int32_t>(number), page)) {
          error = "--code-page wants 65001, 932 or 1252: " + arg;
          return false;
        }
        options.codePage = page;
        break;
      }
      case kFormat:
        if (arg == "grep") options.format = OutputFormat::Grep;
        else if (arg == "rows") options.format = OutputFormat::Rows;
        else if (arg == "json") options.format = OutputFormat::Json;
        else {
          error = "--format wants grep, rows or json: " + arg;
          return false;
        }
        break;
      case kIni: options.iniFile = arg; break;
      case kReplace: options.replace = arg; break;
      case kWrite: options.write = true; break;
      case kBackup: options.backup = true; break;
      case kBreakLinks: options.breakLinks = true; break;
      case 'j': {
        uint32_t number = 0;
        if (!ParseUnsigned(arg, static_cast<unsigned long>(kMaxSearchThreads), number)) {
          error = Format("--threads wants 0 to %d: ", kMaxSearchThreads) + arg;
          return false;
        }
        options.threads = static_cast<int32_t>(number);
        break;
      }
      case kEncoding:
        if (!EncodingRuleFromName(arg, c.Encoding)) {
          error = "--encoding wants auto or none: " + arg;
          return false;
        }
        break;
      // This option and --no-binary write the same field, so the later one on the command line
      // wins, and either one overrides what the condition held before.
      case kBinary: c.SkipBinary = 0; break;
      case kNoBinary: c.SkipBinary = 1; break;
      case kGitIgnore: c.GitIgnore = 1; break;
      case 'z': c.Archives = 1; break;
      case kDocuments: c.Documents = 1; break;
      case kLanguage:
        // The lookup serves only as a check here; the name itself is stored, and an empty one
        // keeps meaning the locale's language.
        if (!UiLanguageFromName(arg)) {
          error = "--language wants ja or en: " + arg;
          return false;
        }
        options.language = arg;
        break;
      case 'A':
      case 'B':
      case 'C': {
        // The chained conditional below yields a variable, not a value: it selects which of after,
        // before and both receives the number. A repeated letter therefore keeps its last count.
        uint32_t number = 0;
        if (!ParseUnsigned(arg, 1000000, number)) {
          error = Format("-%c wants a number of lines: ", opt) + arg;
          return false;
        }
        (opt == 'A' ? after : opt == 'B' ? before : both) = static_cast<int32_t>(number);
        options.contextAsked = true;
        break;
      }
      case kColor:
        if (arg == "auto") options.color = ColorMode::Auto;
        else if (arg == "always") options.color = ColorMode::Always;
        else if (arg == "never") options.color = ColorMode::Never;
        else {
          error = "--color wants auto, always or never: " + arg;
          return false;
        }
        break;
      // Help and version end the parse at once, so later arguments and the combination checks
      // below are not looked at; a mistake that stands before them is still reported.
      case 'h': options.help = true; return true;
      case kVersion: options.version = true; return true;
      default:
        // For an unknown long name glibc leaves optopt at 0, and the message then quotes the
        // argument just scanned, which is the one before optind.
        error = optopt != 0 ? Format("unknown or incomplete option -%c", optopt)
                            : std::string("unknown or incomplete option ") + argv[optind - 1];
        return false;
    }
  }
  // Done after the loop so that the order of the options does not matter. "-C 2 -A 5" gives 2
  // lines before and 5 after; "-A 3" alone leaves both at -1, which max turns into 0 lines before.
  // Without any of the three, the condition keeps its own counts.
  if (options.contextAsked) {
    c.ContextBefore = before >= 0 ? before : std::max(both, 0);
    c.ContextAfter = after >= 0 ? after : std::max(both, 0);
  }
  // Set once, after all repetitions are joined; setting it inside the loop would hand over
  // unfinished lists.
  if (excludeFiles) c.SetExcludeFiles(*excludeFiles);
  if (excludeFolders) c.SetExcludeFolders(*excludeFolders);
  // The first argument that is no option is TEXT. When there is none, the condition's strings stay
  // as they are, which lets a saved search supply the text.
  if (optind < argc) AddToHistory(c.Strings, argv[optind++], true);
  std::string folders;
  // optind is already past TEXT here, so the folders set beforehand are dropped only when the
  // command line names some itself.
  if (optind < argc) options.folders.clear();
  for (; optind < argc; ++optind) {
    if (!folders.empty()) folders += ';';
    folders += argv[optind];
    // The vector keeps each argument whole, whereas the joined string marks the borders with ";".
    // "foo src lib" gives the text foo, the entries src and lib, and the string "src;lib"; a
    // folder with ";" in its name stays one entry only in the vector.
    options.folders.emplace_back(argv[optind]);
  }
  if (!folders.empty()) c.SetFolders(folders);
  // Tests whether --replace was given, not whether its text is empty: --replace "" is a valid
  // request to delete each match. Standing after the loop, the check accepts --write before or
  // after --replace.
  if ((options.write || options.backup || options.breakLinks) && !options.replace) {
    error = "--write, --backup and --break-links go with --replace TEXT";
    return false;
  }
  // A file list has no matches to replace. FileList may also have been set before the parse, so
  // this can be refused even when -l is not on the command line.
  if (options.replace && c.FileList) {
    error = "--replace cannot go with --files-only";
    return false;
  }
  return true;
}

}  // namespace qm
