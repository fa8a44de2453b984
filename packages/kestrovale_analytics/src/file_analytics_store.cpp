#include "kestrovale/analytics/file_analytics_store.h"

#include "kestrovale/core/atomic_file.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <utility>

namespace kestrovale {
namespace {

QString temporaryOf(const QString &path)
{
    return path + QStringLiteral(".tmp");
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

} // namespace

std::optional<OrderedJson> decodeAnalyticsState(const QByteArray &bytes)
{
    OrderedJson decoded = parseJson(QString::fromUtf8(bytes));
    if (decoded.is_discarded() || !decoded.is_object())
        return std::nullopt;
    return decoded;
}

FileAnalyticsStore::FileAnalyticsStore(FileAnalyticsStoreSettings settings) : m_settings(std::move(settings))
{
}

std::optional<OrderedJson> FileAnalyticsStore::readNow() const
{
    // One byte past the limit tells a file that is too large without
    // reading all of it.
    const auto bytes = m_settings.files->readRange(m_settings.path, 0, maximumBytes + 1);
    if (!bytes || bytes.value().size() > maximumBytes)
        return std::nullopt;
    return decodeAnalyticsState(bytes.value());
}

void FileAnalyticsStore::writeNow(const OrderedJson &state) const
{
    FileSystem &files = *m_settings.files;
    if (!files.createFolders(folderOf(m_settings.path)))
        return;
    const std::string text = state.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    const AtomicWrite write{.target = m_settings.path,
                            .temporary = temporaryOf(m_settings.path),
                            .bytes = QByteArray::fromStdString(text)};
    (void)writeFileAtomically(files, write);
}

void FileAnalyticsStore::eraseNow() const
{
    FileSystem &files = *m_settings.files;
    (void)files.remove(m_settings.path);
    (void)files.remove(temporaryOf(m_settings.path));
    const QString folder = folderOf(m_settings.path);
    const auto entries = files.list(folder);
    if (entries && entries.value().isEmpty())
        (void)files.removeFolder(folder);
}

QCoro::Task<std::optional<OrderedJson>> FileAnalyticsStore::read() const
{
    const auto reading = QtConcurrent::run([store = *this] { return store.readNow(); });
    co_return co_await reading;
}

QCoro::Task<void> FileAnalyticsStore::write(OrderedJson state) const
{
    const auto writing = QtConcurrent::run([store = *this, state = std::move(state)] {
        store.writeNow(state);
    });
    co_await writing;
}

QCoro::Task<void> FileAnalyticsStore::erase() const
{
    const auto erasing = QtConcurrent::run([store = *this] { store.eraseNow(); });
    co_await erasing;
}

} // namespace kestrovale
