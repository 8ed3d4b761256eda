// The way a later start reaches the running window of the same user and settings file: a local
// socket in a folder of mode 0700 of the user's own ($XDG_RUNTIME_DIR/quillmarsh), whose peer is
// checked to be the same user at both ends. It carries only the folders of `--find-in`.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

namespace qm {

class InstanceChannel : public QObject {
  Q_OBJECT

 public:
  explicit InstanceChannel(QObject* parent = nullptr);
  ~InstanceChannel() override;

  // The socket of the window that uses this settings file, or "" when there is no folder for it
  // that only this user can reach.
  static QString SocketPath(const QString& settingsPath);

  // Hands the folders to the window listening at path; false when none took them.
  static bool SendFindIn(const QString& socketPath, const std::vector<std::string>& folders);

  // Listens at path; false when another window already does, or the socket cannot be made.
  bool Listen(const QString& socketPath);

 signals:
  // A later start asked for the find-in-files dialog with these folders.
  void findInRequested(const std::vector<std::string>& folders);

 private:
  void Accept();

  QLocalServer server_;
};

}  // namespace qm
