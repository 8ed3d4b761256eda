// quillmarsh-find: one search of the engine, without a window.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <functional>
#include <optional>

#include "engine/file_filter.h"
#include "engine/git_ignore.h"
#include "engine/matcher.h"
#include "engine/search_summary.h"
#include "engine/search_thread.h"
#include "platform/text_util.h"
#include "find_cli/find_options.h"
#include "find_cli/cli_texts.h"
#include "find_cli/find_output.h"
#include "platform/file_save.h"
#include "platform/write_journal.h"
#include "platform/file_time.h"
#include "replace/file_replace.h"
#include "settings/app_settings.h"
#include "platform/ui_text.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "quillmarsh-find: %s\n", message.c_str());
  return qm::kExitError;
}

// With --replace the hits stay in the store until the search is over; nothing is printed before.
class KeepingSink final : public qm::SearchSink {
 public:
  // A folder left out is told as the printing output tells it.
  KeepingSink(qm::FindOutput& output, std::function<void()> onEnd) : output_(output), onEnd_(std::move(onEnd)) {}
  void OnPatternText(std::string_view) override {}
  void OnProgressPath(std::string_view) override {}
  void OnFileResult(int32_t, size_t) override {}
  void OnFolderSkipped(const qm::SkippedFolder& folder) override { output_.OnFolderSkipped(folder); }
  void OnShortfall(std::string_view path, const qm::ScanShortfall& shortfall) override {
    output_.OnShortfall(path, shortfall);
  }
  void OnSearchEnd(int32_t endFlags) override {
    endFlags_.store(endFlags);
    ended_.store(true);
    onEnd_();
  }
  bool ended() const { return ended_.load(); }
  int32_t endFlags() const { return endFlags_.load(); }

 private:
  qm::FindOutput& output_;
  std::function<void()> onEnd_;
  std::atomic<bool> ended_{false};
  std::atomic<int32_t> endFlags_{0};
};

// A diff-like listing of one file's changed lines; false when it could not be written.
bool PrintChanges(const std::string& path, const std::vector<qm::LineChange>& changes, bool flush) {
  std::string text = "--- " + path + "\n+++ " + path + "\n";
  for (const qm::LineChange& change : changes) {
    text += "@@ " + std::to_string(change.line + 1) + " @@\n-" + change.before + "\n+" + change.after + "\n";
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && (!flush || std::fflush(stdout) == 0);
}

// True once the reader of the pipe that standard output goes to has gone.
bool ReaderGone() {
  pollfd out{STDOUT_FILENO, 0, 0};
  return ::poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  SettleLocalTimeZone();
  SetSystemCodePage(CodePageFromLocale());
  FindOptions options;
  std::string error;
  if (!ParseFindOptions(argc, argv, options, error)) return Fail(error + "\n(see --help)");
  if (options.help) {
    std::fputs(FindUsageText(), stdout);
    return kExitFound;
  }
  if (options.version) {
    std::fputs("quillmarsh-find " QM_VERSION_TEXT "\n", stdout);
    return kExitFound;
  }
  if (options.codePage) SetSystemCodePage(*options.codePage);
  InstallCommandLineLanguage(ChooseUiLanguage(options.language, UiLanguageOfProcess()));
  if (!options.iniFile.empty()) {
    // The saved search first, then the command line over it.
    FindOptions saved;
    if (!LoadSearchConditionFromIni(options.iniFile, saved.condition, error)) return Fail(error);
    if (!ParseFindOptions(argc, argv, saved, error)) return Fail(error);
    options = std::move(saved);
  }
  // What a killed run left half written is put right before anything is read.
  for (const RecoveredWrite& recovered : RecoverInterruptedWrites())
    std::fprintf(stderr, "quillmarsh-find: %s\n", recovered.Message().c_str());
  if (options.breakLinks) SetHardLinkRule(HardLinkRule::BreakLink);
  SearchCondition& condition = options.condition;
  condition.Sphere = kScopeFolders;
  if (condition.Strings.empty() && !condition.FileList) return Fail("no search text given (see --help)");
  if (condition.Folders.empty()) condition.SetFolders(".");

  if (const BuildResult built = BuildSearchPattern(condition); !built) return Fail(built.message);
  if (!BuildNamePatterns(condition)) return Fail(UiText(kInvalidMaskMessage));
  if (std::string why; condition.GitIgnore && !GitIgnoreRules::Available(&why))
    return Fail("git's ignore rules cannot be read: " + why);

  // Ctrl+C and termination are taken by sigtimedwait below, on this thread, never by the worker.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);  // the worker's end wakes the wait at once
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // A file takes the results in large blocks; a terminal line by line; a pipe file by file, so
  // that its reader has each file's lines at once.
  static char outputBuffer[1 << 20];
  struct stat outputInfo {};
  const bool toFile = fstat(STDOUT_FILENO, &outputInfo) == 0 && S_ISREG(outputInfo.st_mode);
  const bool toTerminal = isatty(STDOUT_FILENO) != 0;
  std::setvbuf(stdout, outputBuffer, toTerminal ? _IOLBF : _IOFBF, sizeof outputBuffer);
  const bool flushEveryFile = !toFile && !toTerminal;
  // While files are written, a reader that went away stops the writing between files instead of
  // killing it in the middle of a batch.
  if (options.write) signal(SIGPIPE, SIG_IGN);

  std::optional<Replacement> replacement;
  if (options.replace) {
    if (!(replacement = Replacement::Parse(*options.replace, condition, &error))) return Fail(error);
  }

  SearchResultStore store;
  const pthread_t mainThread = pthread_self();
  auto wake = [mainThread] { pthread_kill(mainThread, SIGUSR1); };
  // A saved search brings the window's lines of context; grep parts the groups whenever asked.
  const ResultFormatter formatter(options.format, options.contextAsked || condition.WantsContext(),
                                  UsesColor(options.color, STDOUT_FILENO));
  FindOutput output(store, formatter, stdout, wake);
  output.SetFlushEveryFile(flushEveryFile);
  KeepingSink keeping(output, wake);
  SearchJob job;
  job.condition = &condition;
  job.store = &store;
  job.sink = replacement ? static_cast<SearchSink*>(&keeping) : &output;
  job.threads = options.threads;
  job.folders = options.folders;
  // Results written into the searched tree would otherwise be searched as they grow.
  if (struct stat st {}; fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode))
    job.leaveOut = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};

  const auto started = std::chrono::steady_clock::now();
  const timespec searchStart = SearchStartTime();
  SearchThread worker(job);
  if (!worker.Start()) return Fail(UiText(QM_TRANSLATE_NOOP("QmText", "スレッド開始できません")));
  const timespec poll{0, 100 * 1000 * 1000};
  std::optional<std::chrono::steady_clock::time_point> stopAsked;
  bool stopped = false;
  bool abandoned = false;
  auto ended = [&] { return replacement ? keeping.ended() : output.WaitForEnd(0); };
  while (!ended()) {
    const int taken = sigtimedwait(&signals, nullptr, &poll);
    if (taken == SIGINT || taken == SIGTERM) stopped = true;
    // Nobody reads the results any more: the end a write into the pipe would have brought.
    if (!toFile && !toTerminal && !options.write && ReaderGone()) {
      signal(SIGPIPE, SIG_DFL);
      raise(SIGPIPE);
    }
    // Results that cannot be written are lost: searching on is of no use.
    if (stopped || output.writeError() != 0) {
      worker.RequestStop();
      if (!stopAsked) stopAsked = std::chrono::steady_clock::now();
    }
    // The worker answers a stop between match calls; one call that the engine does not count
    // (a long line, a pattern whose repeats backtrack) could still hold it for long. What was
    // printed stands, so the program ends without waiting for it.
    if (stopAsked && std::chrono::steady_clock::now() - *stopAsked > std::chrono::seconds(1) && !ended()) {
      abandoned = true;
      break;
    }
  }
  if (!abandoned) worker.Join();

  if (replacement) {
    if (abandoned) {
      // The worker still fills the store: nothing of it is read, and nothing is written.
      Fail("the search was stopped; nothing was replaced");
      std::fflush(stderr);
      std::_Exit(kExitError);
    }
    const int32_t examined = store.examined();
    const HitCounts found = store.pruneAndCount();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", SearchSummaryText(keeping.endFlags(), false, examined, found).c_str());
    // A stopped search found only part of the files: nothing is written for it.
    if (stopped || (keeping.endFlags() & kEndCancelled)) return kExitError;
    ReplaceOptions replaceOptions;
    replaceOptions.write = options.write;
    replaceOptions.backup = options.backup;
    replaceOptions.searchStart = searchStart;
    int listingError = 0;  // errno of the listing's first write that failed
    replaceOptions.changes = [&](const ReplaceTarget& target, const std::vector<LineChange>& changes) {
      if (listingError == 0 && !PrintChanges(target.path, changes, flushEveryFile)) listingError = errno != 0 ? errno : EIO;
    };
    // Ctrl+C, termination or a listing that cannot be written stop the writing between files.
    bool interrupted = false;
    replaceOptions.progress = [&](const std::string&) {
      const timespec now{0, 0};
      const int taken = sigtimedwait(&signals, nullptr, &now);
      if (taken == SIGINT || taken == SIGTERM) interrupted = true;
      return !interrupted && listingError == 0;
    };
    const std::vector<ReplaceTarget> targets = ReplaceTargets(store, std::string());
    const ReplaceReport report = ReplaceInFiles(targets, condition, *replacement, replaceOptions, nullptr);
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && listingError == 0) listingError = errno != 0 ? errno : EIO;
    const std::string skipped = report.SkippedText();
    if (options.write) std::fprintf(stderr, "%s\n", report.SummaryText().c_str());
    std::fputs(skipped.c_str(), stderr);
    const size_t left = targets.size() - report.files.size();
    if (listingError != 0) Fail("the list of changes could not be written: " + SystemErrorText(listingError));
    if (left > 0) {
      std::fprintf(stderr, "%s\n",
                   Format(UiText(QM_TRANSLATE_NOOP("QmText", "置換を中止しました(残りのﾌｧｲﾙ数：%d)")).c_str(),
                          static_cast<int>(left)).c_str());
    }
    if (!skipped.empty() || left > 0 || listingError != 0 || output.skippedFolders() > 0) return kExitError;
    // Lines found are a success even where the replacement changes nothing.
    return found.lines > 0 ? kExitFound : kExitNothingFound;
  }

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  const int32_t flags = abandoned ? kEndCancelled : output.endFlags();
  const int32_t examined = store.examined();
  const HitCounts found = output.found();
  int writeError = output.writeError();
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && writeError == 0) writeError = errno != 0 ? errno : EIO;
  int status = kExitError;
  if (writeError != 0) {
    Fail("the results could not be written: " + SystemErrorText(writeError));
  } else {
    std::string summary = SearchSummaryText(flags, condition.FileList != 0, examined, found, store.skippedBinary());
    if (const std::string archives = ArchiveSummaryText(store.archives(), store.members()); !archives.empty())
      summary += " " + archives;
    if (const std::string note = ShortfallSummaryText(output.shortfalls()); !note.empty()) summary += " " + note;
    std::fprintf(stderr, "%s\n%s (%.3f s)\n", summary.c_str(), ElapsedPaneText(static_cast<int32_t>(seconds)).c_str(),
                 seconds);
    const bool anything = condition.FileList ? examined > 0 : found.lines > 0;
    // A folder given that could not be searched is an error, as grep has it, hits or not.
    status = output.skippedFolders() > 0 ? kExitError : anything ? kExitFound : kExitNothingFound;
  }
  if (abandoned) {
    std::fflush(stderr);
    std::_Exit(status);  // the worker is still in its match call: no waiting for it at exit
  }
  return status;
}
