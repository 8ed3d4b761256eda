// What the main window uses of the application that owns it.
#pragma once

#include <QFont>
#include <functional>

namespace qm {

class CommandTarget;
class DocumentHost;
class Profile;
struct AppSettings;
struct SearchCondition;

struct FrameContext {
  SearchCondition* condition = nullptr;  // the application-wide condition
  Profile* profile = nullptr;            // the settings file
  const AppSettings* settings = nullptr;  // the copied result columns
  // The shared text font of the result list and the editor views, and how it is replaced.
  std::function<QFont()> viewFont;
  std::function<void(const QFont&)> setViewFont;
  // The application's own commands (about, new, open, print setup) after the frame's.
  CommandTarget* application = nullptr;
  // The open documents and their windows; none while there are none to have (tests of the frame).
  DocumentHost* documents = nullptr;
  // Writes every setting to the settings file.
  std::function<void()> saveSettings;
};

}  // namespace qm
