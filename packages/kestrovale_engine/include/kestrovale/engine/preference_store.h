#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/result.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace kestrovale {

/// One stored preference. An integer and a double stay apart in the file
/// ("5" and "5.0"), so each reads back as the type it was written as.
using PreferenceValue = std::variant<bool, qint64, double, QString, QStringList>;

/// Changes made together: a value sets its key, none removes it.
using PreferenceBatch = QList<std::pair<QString, std::optional<PreferenceValue>>>;

/// The outcome of a change once it is on disk. The value is readable at
/// once either way; a failed write leaves the file as it was, and the next
/// change writes every value again.
using PreferenceWrite = Result<void, FileError>;

/// "preferences.json" in "Kestrovale" of the user's configuration folder
/// ($XDG_CONFIG_HOME, by default ~/.config).
QString defaultPreferenceFile();

struct PreferenceBackendSettings {
    /// `defaultPreferenceFile()` when empty.
    QString file;
    /// The machine's file system when not given.
    std::shared_ptr<FileSystem> files;
};

/// The preferences of the process: one JSON file, read once when this is
/// made and rewritten whole through `writeFileAtomically` in a background
/// job after changes. Changes made while a write runs, or in one turn of
/// the event loop, go to disk together in one write; writes never overlap
/// and land in the order of the changes. One instance serves every engine
/// of the process; it lives on the GUI thread.
class PreferenceBackend final : public QObject
{
    Q_OBJECT

public:
    explicit PreferenceBackend(PreferenceBackendSettings settings = {});
    ~PreferenceBackend() override;

    const QString &file() const;

    std::optional<PreferenceValue> value(const QString &key) const;
    QStringList keys() const;

    QCoro::Task<PreferenceWrite> apply(PreferenceBatch batch);

    struct Private;

Q_SIGNALS:
    /// After a change of the key's value in memory.
    void changed(const QString &key);

private:
    std::shared_ptr<Private> d;
};

/// An engine's view of the process's preferences, with dotted keys ("desk.",
/// "prompter.display.", ...). A getter answers none for a missing key or a
/// value of another type; defaults belong to the callers.
class PreferenceStore
{
public:
    static constexpr QStringView serviceKey = u"PreferenceStore";

    explicit PreferenceStore(std::shared_ptr<PreferenceBackend> backend);

    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getText(const QString &key) const;
    std::optional<QStringList> getTextList(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;

    /// Each ends once the change is on disk (or failed to get there).
    QCoro::Task<PreferenceWrite> setBool(const QString &key, bool value);
    QCoro::Task<PreferenceWrite> setInt(const QString &key, qint64 value);
    /// A NaN or an infinity, which JSON cannot hold, is refused
    /// (invalid_argument) and changes nothing.
    QCoro::Task<PreferenceWrite> setDouble(const QString &key, double value);
    QCoro::Task<PreferenceWrite> setText(const QString &key, QString value);
    QCoro::Task<PreferenceWrite> setTextList(const QString &key, QStringList value);
    QCoro::Task<PreferenceWrite> remove(const QString &key);
    QCoro::Task<PreferenceWrite> apply(PreferenceBatch batch);

    PreferenceBackend &backend() const { return *m_backend; }

private:
    std::shared_ptr<PreferenceBackend> m_backend;
};

} // namespace kestrovale
