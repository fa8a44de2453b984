#pragma once

#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/session_library_messages.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// The libraries and drafts kept on this computer from linked devices, as
/// the hub sees them: the kept libraries it lists while a device is away,
/// the library messages of linked members it keeps, erasing a device, and
/// the drafts this computer holds of their texts. Every change applies at
/// once and notifies `changed`; the file work follows on its own.
class KeptTexts : public QObject
{
    Q_OBJECT

public:
    /// One device's kept library.
    struct Library {
        QString deviceId;
        /// Empty when the device gave none.
        QString name;
        DeviceKind kind = DeviceKind::unknown;
        /// The device's library arrived at least once.
        bool synced = false;
        /// The kept texts, in the store's order.
        QList<LibraryEntry> entries;
        friend bool operator==(const Library &, const Library &) = default;
    };

    /// This computer's unsent edit of one of a device's texts.
    struct Draft {
        QString scriptId;
        /// The edited text as script JSON.
        QString json;
        /// The revision of the device's text the edit started from.
        qint64 baseRev = 0;
        /// When the draft was last saved, milliseconds since the epoch.
        qint64 atMs = 0;
        friend bool operator==(const Draft &, const Draft &) = default;
    };

    ~KeptTexts() override = default;

    /// The devices whose texts or drafts are kept, in the store's order.
    virtual QStringList deviceIds() const = 0;
    /// Every kept library, in the store's device order.
    virtual QList<Library> libraries() const = 0;

    /// Replaces the device's kept texts.
    virtual void applySnapshot(const QString &deviceId, const QList<LibraryEntry> &entries) = 0;
    /// Adds or updates one text unless the kept one is as new.
    virtual void applyChanged(const QString &deviceId, const LibraryEntry &entry) = 0;
    virtual void applyRemoved(const QString &deviceId, const QString &scriptId) = 0;
    virtual void applyCollections(const QString &deviceId, const QList<CollectionEntry> &collections) = 0;
    /// How the device calls itself.
    virtual void describe(const QString &deviceId, DeviceKind kind, const QString &name) = 0;
    /// Drops everything kept from the device.
    virtual void erase(const QString &deviceId) = 0;

    // Drafts and home copies.
    /// The kept copy of one of the device's texts, as the device last sent
    /// it; none when it is not kept.
    virtual std::optional<LibraryEntry> textOf(const QString &deviceId, const QString &scriptId) const = 0;
    /// The device's drafts, in the store's order.
    virtual QList<Draft> draftsOf(const QString &deviceId) const = 0;
    virtual std::optional<Draft> draftOf(const QString &deviceId, const QString &scriptId) const = 0;
    /// A draft saved again for one text keeps its first base revision and
    /// takes the new JSON and time. Ends once it is written.
    virtual QCoro::Task<void> saveDraft(QString deviceId, Draft draft) = 0;
    /// Ends once the draft's file is gone; at once when there was none.
    virtual QCoro::Task<void> clearDraft(QString deviceId, QString scriptId) = 0;
    /// Starts the task `job` makes, counted as a send to a device: the store
    /// shows itself busy from before its first step until it ends.
    virtual QCoro::Task<void> sending(std::function<QCoro::Task<void>()> job) = 0;
    /// Ends once every file write asked for so far is done.
    virtual QCoro::Task<void> writesDone() = 0;

Q_SIGNALS:
    /// Something kept changed.
    void changed();
};

} // namespace kestrovale
