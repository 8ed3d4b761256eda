// quillmarsh-find: one search of the engine, without a window.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/file_filter.h"
#include "engine/matcher.h"
#include "engine/search_summary.h"
#include "engine/search_thread.h"
#include "find_cli/find_options.h"
#include "find_cli/cli_texts.h"
#include "find_cli/find_output.h"
#include "settings/app_settings.h"
#include "platform/ui_text.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "quillmarsh-find: %s\n", message.c_str());
  return qm::kExitError;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  SetSystemCodePage(CodePageFromLocale());
  FindOptions options;
  std::string error;
  if (!ParseFindOptions(argc, argv, options, error)) return Fail(error + "\n(see --help)");
  if (options.help) {
    std::fputs(FindUsageText(), stdout);
    return kExitFound;
  }
  if (options.codePage) SetSystemCodePage(*options.codePage);
  if (!InstallCommandLineLanguage(ChooseUiLanguage(options.language, UiLanguageOfProcess())) &&
      !options.language.empty()) {
    return Fail("--language " + options.language + ": this build has no translation into it");
  }
  if (!options.iniFile.empty()) {
    // The saved search first, then the command line over it.
    FindOptions saved;
    if (!LoadSearchConditionFromIni(options.iniFile, saved.condition, error)) return Fail(error);
    if (!ParseFindOptions(argc, argv, saved, error)) return Fail(error);
    options = std::move(saved);
  }
  SearchCondition& condition = options.condition;
  condition.Sphere = kScopeFolders;
  if (condition.Strings.empty() && !condition.FileList) return Fail("no search text given (see --help)");
  if (condition.Folders.empty()) condition.SetFolders(".");

  if (const BuildResult built = BuildSearchPattern(condition); !built) return Fail(built.message);
  if (!BuildNamePatterns(condition)) return Fail(UiText(kInvalidMaskMessage));

  // Ctrl+C and termination are taken by sigtimedwait below, on this thread, never by the worker.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);  // the worker's end wakes the wait at once
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  static char outputBuffer[1 << 20];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

  SearchResultStore store;
  const pthread_t mainThread = pthread_self();
  FindOutput output(store, options.format, stdout,
                    [mainThread] { pthread_kill(mainThread, SIGUSR1); });
  SearchJob job;
  job.condition = &condition;
  job.store = &store;
  job.sink = &output;
  job.threads = options.threads;

  const auto started = std::chrono::steady_clock::now();
  SearchThread worker(job);
  if (!worker.Start()) return Fail(UiText(QM_TRANSLATE_NOOP("QmText", "スレッド開始できません")));
  const timespec poll{0, 200 * 1000 * 1000};
  while (!output.WaitForEnd(0)) {
    const int taken = sigtimedwait(&signals, nullptr, &poll);
    if (taken == SIGINT || taken == SIGTERM) worker.RequestStop();
  }
  worker.Join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  const int32_t flags = output.endFlags();
  const int32_t examined = store.count();
  const HitCounts found = output.found();
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n%s (%.3f s)\n",
               SearchSummaryText(flags, condition.FileList != 0, examined, found, store.skippedBinary()).c_str(),
               ElapsedPaneText(static_cast<int32_t>(seconds)).c_str(), seconds);
  const bool anything = condition.FileList ? examined > 0 : found.lines > 0;
  return anything ? kExitFound : kExitNothingFound;
}
