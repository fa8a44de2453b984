#include "kestrovale/callback_address_door.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrovale {

namespace {

constexpr auto socketName = "kestrovale-callback";

/// How long a start waits for a door to answer before it counts the socket
/// as left behind; a live door's socket is accepted by the system at once.
constexpr int answerLimitMs = 500;

std::optional<uint> ownerByStat(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return uint(info.st_uid);
}

CallbackAddressDoorSettings withDefaults(CallbackAddressDoorSettings settings)
{
    if (settings.runtimeFolder.isEmpty())
        settings.runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!settings.ownerOf)
        settings.ownerOf = ownerByStat;
    if (!settings.currentUser)
        settings.currentUser = uint(::getuid());
    return settings;
}

/// The runtime folder must be this user's own: another's could hold a
/// socket that takes the address, and its one-time code, for itself.
bool isOwnFolder(const CallbackAddressDoorSettings &settings)
{
    return !settings.runtimeFolder.isEmpty()
        && settings.ownerOf(settings.runtimeFolder) == settings.currentUser;
}

QString pathIn(const CallbackAddressDoorSettings &settings)
{
    return QDir(settings.runtimeFolder).filePath(QString::fromLatin1(socketName));
}

bool connectWithin(QLocalSocket &socket, const QString &path, int timeLimitMs)
{
    socket.connectToServer(path);
    return socket.waitForConnected(timeLimitMs);
}

/// Whether a running program serves the door at the path.
bool doorAnswersAt(const QString &path)
{
    QLocalSocket socket;
    const bool answered = connectWithin(socket, path, answerLimitMs);
    socket.abort();
    return answered;
}

/// Ends a connection without an answer.
void refuse(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

struct CallbackAddressDoor::Private {
    CallbackAddressDoorSettings settings;
    QLocalServer server;
    QString path;
};

CallbackAddressDoor::CallbackAddressDoor(CallbackAddressDoorSettings settings, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->settings = withDefaults(std::move(settings));
    d->server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = d->server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto *idle = new QTimer(socket);
            idle->setSingleShot(true);
            connect(idle, &QTimer::timeout, socket, [socket] { refuse(socket); });
            idle->start(d->settings.idleLimit);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > maximumAddressBytes)
                        refuse(socket);
                    return;
                }
                // At most the address and its newline (readLine keeps one
                // byte of its size for a terminator): a longer line comes
                // back cut, without the newline, and a cut address is none.
                const QByteArray line = socket->readLine(maximumAddressBytes + 2);
                if (!line.endsWith('\n')) {
                    refuse(socket);
                    return;
                }
                idle->stop();
                socket->write("ok\n");
                socket->disconnectFromServer();
                const QUrl address = QUrl::fromEncoded(line.trimmed(), QUrl::StrictMode);
                if (address.isValid() && !address.scheme().isEmpty())
                    Q_EMIT addressReceived(address);
            });
        }
    });
}

CallbackAddressDoor::~CallbackAddressDoor() = default;

Result<void, CallbackDoorClosed> CallbackAddressDoor::open()
{
    if (!isOwnFolder(d->settings))
        return CallbackDoorClosed::noOwnRuntimeFolder;
    const QString path = pathIn(d->settings);
    // Taking the door from a running program would send the callbacks of
    // the sign-ins it started to this one.
    if (doorAnswersAt(path))
        return CallbackDoorClosed::heldByRunningProgram;
    // Nobody answers: any socket there was left by a program that ended
    // without closing it.
    QLocalServer::removeServer(path);
    if (!d->server.listen(path))
        return CallbackDoorClosed::socketNotMade;
    d->path = path;
    return {};
}

QString CallbackAddressDoor::socketPath() const
{
    return d->path;
}

bool CallbackAddressDoor::handOff(const QUrl &address, const CallbackAddressDoorSettings &given,
                                  int timeLimitMs)
{
    const CallbackAddressDoorSettings settings = withDefaults(given);
    if (!isOwnFolder(settings))
        return false;
    const QString path = pathIn(settings);
    if (settings.ownerOf(path) != settings.currentUser)
        return false;
    const QByteArray line = address.toEncoded();
    if (line.size() > maximumAddressBytes)
        return false;
    QLocalSocket socket;
    if (!connectWithin(socket, path, timeLimitMs))
        return false;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeLimitMs))
        return false;
    // The door says it took the address before the caller exits.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeLimitMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

} // namespace kestrovale
