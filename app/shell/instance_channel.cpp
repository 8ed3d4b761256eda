#include "app/shell/instance_channel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "app/shell/instance_message.h"

namespace qm {
namespace {

constexpr int kConnectMs = 1000;
constexpr int kReplyMs = 5000;
constexpr char kAccepted = '\1';

// A folder of ours that nobody else may enter: made with mode 0700 when missing; a link, or a
// folder of another user or open to others, does not do.
bool IsPrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

// The other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return descriptor >= 0 &&
         ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         length == sizeof credentials && credentials.uid == ::geteuid();
}

}  // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::Accept);
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::SocketPath(const QString& settingsPath) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime != nullptr && runtime[0] == '/') {
    folder = std::string(runtime) + "/quillmarsh";
  } else {
    folder = "/tmp/quillmarsh-" + std::to_string(::geteuid());
  }
  if (!IsPrivateFolder(folder)) return QString();
  // One socket per settings file: a start with other settings is another program to the user.
  const QByteArray key =
      QCryptographicHash::hash(QDir::cleanPath(settingsPath).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QString::fromStdString(folder) + QStringLiteral("/window-") + QString::fromLatin1(key);
}

bool InstanceChannel::SendFindIn(const QString& socketPath, const std::vector<std::string>& folders) {
  if (socketPath.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(kConnectMs)) return false;
  if (!PeerIsThisUser(socket.socketDescriptor())) return false;
  socket.write(QByteArray::fromStdString(EncodeFindInRequest(folders)));
  if (!socket.waitForBytesWritten(kReplyMs)) return false;
  while (socket.bytesAvailable() == 0) {
    if (!socket.waitForReadyRead(kReplyMs)) return false;
  }
  char reply = 0;
  return socket.getChar(&reply) && reply == kAccepted;
}

bool InstanceChannel::Listen(const QString& socketPath) {
  if (socketPath.isEmpty()) return false;
  if (server_.listen(socketPath)) return true;
  if (server_.serverError() != QAbstractSocket::AddressInUseError) return false;
  // A socket left by a window that ended without removing it answers nobody.
  QLocalSocket probe;
  probe.connectToServer(socketPath);
  if (probe.waitForConnected(kConnectMs)) return false;
  QLocalServer::removeServer(socketPath);
  return server_.listen(socketPath);
}

void InstanceChannel::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    socket->setParent(this);
    const auto drop = [socket] {
      socket->abort();
      socket->deleteLater();
    };
    if (!PeerIsThisUser(socket->socketDescriptor())) {
      drop();
      continue;
    }
    auto received = std::make_shared<std::string>();
    // A peer that never finishes its request is dropped.
    QTimer::singleShot(kReplyMs, socket, drop);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const auto read = [this, socket, received, drop] {
      const QByteArray bytes = socket->readAll();
      received->append(bytes.constData(), static_cast<size_t>(bytes.size()));
      std::vector<std::string> folders;
      switch (DecodeFindInRequest(*received, folders)) {
        case RequestState::Incomplete:
          return;
        case RequestState::Invalid:
          drop();
          return;
        case RequestState::Complete:
          socket->putChar(kAccepted);
          socket->flush();
          socket->disconnectFromServer();
          emit findInRequested(folders);
          return;
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0) read();
  }
}

}  // namespace qm
