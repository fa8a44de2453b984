#include "kestrovale/platform/device/reveal_in_file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

#include <QCoroDBusPendingCall>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int kShowItemsTimeoutMs = 5000;

QCoro::Task<bool> showItemsOverSessionBus(QStringList itemUris)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    QDBusMessage message = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s,
                                                          u"/org/freedesktop/FileManager1"_s,
                                                          u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    message << itemUris << QString(); // no start-up notification id
    const QDBusPendingCall pending = bus.asyncCall(message, kShowItemsTimeoutMs);
    const QDBusMessage reply = co_await pending;
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

bool openFolderOnDesktop(const QUrl &folder)
{
    if (QDesktopServices::openUrl(folder))
        return true;
    return QProcess::startDetached(u"xdg-open"_s, {folder.toLocalFile()});
}

} // namespace

QCoro::Task<void> revealInFileManager(QString path, RevealSettings settings)
{
    if (path.isEmpty())
        co_return;
    if (!settings.showItems)
        settings.showItems = showItemsOverSessionBus;
    if (!settings.openFolder)
        settings.openFolder = openFolderOnDesktop;
    const QFileInfo file(path);
    const auto showing = settings.showItems(
        {QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)});
    if (co_await showing)
        co_return;
    settings.openFolder(QUrl::fromLocalFile(file.absolutePath()));
}

} // namespace kestrovale
