#include "kestrovale/files/folder_watcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace kestrovale {
namespace {

constexpr quint32 watchedEvents = IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

InotifyFolderWatcher::InotifyFolderWatcher(QObject *parent) : FolderWatcher(parent)
{
    m_descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InotifyFolderWatcher::readEvents);
}

InotifyFolderWatcher::~InotifyFolderWatcher()
{
    m_notifier.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

Result<void, std::error_code> InotifyFolderWatcher::watch(const QString &folder)
{
    if (m_descriptor < 0)
        return std::make_error_code(std::errc::function_not_supported);
    if (m_watches.contains(folder))
        return {};
    const int watch = ::inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(), watchedEvents);
    if (watch < 0)
        return std::error_code(errno, std::generic_category());
    m_watches.insert(folder, watch);
    m_folders.insert(watch, folder);
    return {};
}

void InotifyFolderWatcher::unwatch(const QString &folder)
{
    const auto found = m_watches.find(folder);
    if (found == m_watches.end())
        return;
    ::inotify_rm_watch(m_descriptor, found.value());
    m_folders.remove(found.value());
    m_watches.erase(found);
}

void InotifyFolderWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(m_descriptor, buffer, sizeof buffer);
        if (count <= 0)
            return; // EAGAIN: everything read
        for (ssize_t at = 0; at < count;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                Q_EMIT eventsLost();
                continue;
            }
            const auto folder = m_folders.constFind(event->wd);
            if (folder == m_folders.cend())
                continue; // removed while its events were queued
            const QString path = folder.value();
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                unwatch(path);
                Q_EMIT folderGone(path);
                continue;
            }
            if (event->len > 0)
                Q_EMIT entryChanged(path, QFile::decodeName(event->name));
        }
    }
}

} // namespace kestrovale
