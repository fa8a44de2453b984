#include "kestrovale/engine/preference_store.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/json_integer.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/engine/detach.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent>

#include <QCoroFuture>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int schemaVersion = 1;

OrderedJson toJson(const PreferenceValue &value)
{
    return std::visit(
        [](const auto &held) -> OrderedJson {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, QString>) {
                return toJsonString(held);
            } else if constexpr (std::is_same_v<T, QStringList>) {
                OrderedJson list = OrderedJson::array();
                for (const QString &item : held)
                    list.push_back(toJsonString(item));
                return list;
            } else if constexpr (std::is_same_v<T, qint64>) {
                return std::int64_t(held);
            } else {
                return held;
            }
        },
        value);
}

std::optional<PreferenceValue> fromJson(const OrderedJson &json)
{
    if (json.is_boolean())
        return PreferenceValue(json.get<bool>());
    if (json.is_number_integer()) {
        const std::optional<qint64> whole = jsonInteger(json);
        if (!whole)
            return std::nullopt;
        return PreferenceValue(*whole);
    }
    if (json.is_number_float())
        return PreferenceValue(json.get<double>());
    if (json.is_string())
        return PreferenceValue(fromJsonString(json.get<std::string>()));
    if (json.is_array()) {
        QStringList list;
        for (const OrderedJson &item : json) {
            if (!item.is_string())
                return std::nullopt;
            list.append(fromJsonString(item.get<std::string>()));
        }
        return PreferenceValue(list);
    }
    return std::nullopt;
}

bool isStorable(const PreferenceValue &value)
{
    const double *real = std::get_if<double>(&value);
    return !real || std::isfinite(*real);
}

} // namespace

QString defaultPreferenceFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/Kestrovale/preferences.json"_s;
}

struct PreferenceBackend::Private {
    // Completed by the writer's own steps on the loop; a caller hears its
    // outcome even when the backend went away during the write.
    using Waiter = InlineOneShot<PreferenceWrite>;

    QString file;
    std::shared_ptr<FileSystem> files;
    /// Keys in the order they were first set.
    OrderedJson values = OrderedJson::object();
    quint64 generation = 0;
    std::vector<std::pair<quint64, std::shared_ptr<Waiter>>> waiters;
    bool writeScheduled = false;
    bool writing = false;

    QByteArray serialized() const
    {
        OrderedJson record = OrderedJson::object();
        record["schemaVersion"] = schemaVersion;
        record["values"] = values;
        return QByteArray::fromStdString(record.dump(2)) + '\n';
    }

    void load()
    {
        const auto bytes = files->read(file);
        if (!bytes) {
            if (!bytes.error().isMissing())
                qWarning().noquote() << u"[preferences] cannot read: "_s + bytes.error().message();
            return;
        }
        const OrderedJson record = parseJson(QString::fromUtf8(*bytes));
        if (!record.is_object() || !record.contains("values") || !record["values"].is_object()) {
            // Kept aside rather than overwritten by the next change.
            const QString aside = file + u".unreadable"_s;
            const auto moved = files->rename(file, aside, RenameMode::replace);
            qWarning().noquote() << u"[preferences] not a preference file, starting empty: "_s + file
                    + (moved ? u" (kept as "_s + aside + u')' : QString());
            return;
        }
        for (const auto &[key, json] : record["values"].items()) {
            if (fromJson(json))
                values[key] = json;
        }
    }

    void resolveUpTo(quint64 written, const PreferenceWrite &outcome)
    {
        std::vector<std::shared_ptr<Waiter>> done;
        std::erase_if(waiters, [&](const auto &entry) {
            if (entry.first > written)
                return false;
            done.push_back(entry.second);
            return true;
        });
        for (const auto &waiter : done)
            waiter->complete(outcome);
    }
};

namespace {

Result<void, FileError> writeInBackground(std::shared_ptr<FileSystem> files, QString file, QByteArray bytes)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (const auto made = files->createFolders(folder); !made)
        return made.error();
    const AtomicWrite write{.target = file, .temporary = file + u".tmp"_s, .bytes = bytes};
    return writeFileAtomically(*files, write);
}

/// Writes until the file holds the latest generation; one run at a time.
QCoro::Task<void> writeLatest(std::shared_ptr<PreferenceBackend::Private> d)
{
    d->writing = true;
    while (!d->waiters.empty()) {
        const quint64 target = d->generation;
        auto job = QtConcurrent::run(writeInBackground, d->files, d->file, d->serialized());
        const PreferenceWrite outcome = co_await job;
        if (!outcome)
            qWarning().noquote() << u"[preferences] write failed: "_s + outcome.error().message();
        d->resolveUpTo(target, outcome);
    }
    d->writing = false;
}

} // namespace

PreferenceBackend::PreferenceBackend(PreferenceBackendSettings settings) : d(std::make_shared<Private>())
{
    d->file = settings.file.isEmpty() ? defaultPreferenceFile() : settings.file;
    d->files = settings.files ? settings.files : FileSystem::system();
    d->load();
}

PreferenceBackend::~PreferenceBackend()
{
    // A change of this turn of the loop waits for the next turn to be
    // written, a turn that never comes at the program's end: it is written
    // here instead, and its callers hear the outcome. A write already
    // running finishes on its own, with whatever came after it.
    if (!d->writeScheduled || d->writing)
        return;
    d->writeScheduled = false;
    const quint64 target = d->generation;
    const PreferenceWrite outcome = writeInBackground(d->files, d->file, d->serialized());
    if (!outcome)
        qWarning().noquote() << u"[preferences] write failed: "_s + outcome.error().message();
    d->resolveUpTo(target, outcome);
}

const QString &PreferenceBackend::file() const
{
    return d->file;
}

std::optional<PreferenceValue> PreferenceBackend::value(const QString &key) const
{
    const auto found = d->values.find(toJsonString(key));
    if (found == d->values.end())
        return std::nullopt;
    return fromJson(*found);
}

QStringList PreferenceBackend::keys() const
{
    QStringList keys;
    for (const auto &[key, json] : d->values.items())
        keys.append(fromJsonString(key));
    return keys;
}

QCoro::Task<PreferenceWrite> PreferenceBackend::apply(PreferenceBatch batch)
{
    for (const auto &[key, value] : batch) {
        if (value && !isStorable(*value))
            co_return FileError{std::make_error_code(std::errc::invalid_argument), u"write"_s, key};
    }
    QStringList changedKeys;
    for (const auto &[key, value] : batch) {
        const std::string name = toJsonString(key);
        if (value) {
            const OrderedJson json = toJson(*value);
            if (d->values.contains(name) && d->values[name] == json && d->values[name].type() == json.type())
                continue;
            d->values[name] = json;
        } else {
            if (!d->values.contains(name))
                continue;
            d->values.erase(name);
        }
        changedKeys.append(key);
    }
    ++d->generation;
    const auto waiter = Private::Waiter::make();
    d->waiters.emplace_back(d->generation, waiter);
    if (!d->writing && !d->writeScheduled) {
        d->writeScheduled = true;
        // The next turn of the loop: changes made in this one join the write.
        QTimer::singleShot(0, this, [self = d] {
            self->writeScheduled = false;
            if (!self->writing)
                detach(writeLatest(self), u"preference write"_s);
        });
    }
    for (const QString &key : changedKeys)
        Q_EMIT changed(key);
    auto written = waiter->wait();
    const PreferenceWrite outcome = co_await written;
    co_return outcome;
}

PreferenceStore::PreferenceStore(std::shared_ptr<PreferenceBackend> backend) : m_backend(std::move(backend))
{
}

namespace {

template <typename T>
std::optional<T> typed(const PreferenceBackend &backend, const QString &key)
{
    const auto value = backend.value(key);
    if (!value)
        return std::nullopt;
    if (const T *held = std::get_if<T>(&*value))
        return *held;
    return std::nullopt;
}

} // namespace

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    return typed<bool>(*m_backend, key);
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    return typed<qint64>(*m_backend, key);
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    return typed<double>(*m_backend, key);
}

std::optional<QString> PreferenceStore::getText(const QString &key) const
{
    return typed<QString>(*m_backend, key);
}

std::optional<QStringList> PreferenceStore::getTextList(const QString &key) const
{
    return typed<QStringList>(*m_backend, key);
}

bool PreferenceStore::contains(const QString &key) const
{
    return m_backend->value(key).has_value();
}

QStringList PreferenceStore::keys() const
{
    return m_backend->keys();
}

QCoro::Task<PreferenceWrite> PreferenceStore::setBool(const QString &key, bool value)
{
    return m_backend->apply({{key, PreferenceValue(value)}});
}

QCoro::Task<PreferenceWrite> PreferenceStore::setInt(const QString &key, qint64 value)
{
    return m_backend->apply({{key, PreferenceValue(value)}});
}

QCoro::Task<PreferenceWrite> PreferenceStore::setDouble(const QString &key, double value)
{
    return m_backend->apply({{key, PreferenceValue(value)}});
}

QCoro::Task<PreferenceWrite> PreferenceStore::setText(const QString &key, QString value)
{
    return m_backend->apply({{key, PreferenceValue(std::move(value))}});
}

QCoro::Task<PreferenceWrite> PreferenceStore::setTextList(const QString &key, QStringList value)
{
    return m_backend->apply({{key, PreferenceValue(std::move(value))}});
}

QCoro::Task<PreferenceWrite> PreferenceStore::remove(const QString &key)
{
    return m_backend->apply({{key, std::nullopt}});
}

QCoro::Task<PreferenceWrite> PreferenceStore::apply(PreferenceBatch batch)
{
    return m_backend->apply(std::move(batch));
}

} // namespace kestrovale
