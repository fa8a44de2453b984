#pragma once

#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/session_library_messages.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// The libraries and drafts kept on this computer from linked devices, as
/// the hub sees them: the kept libraries it lists while a device is away,
/// the library messages of linked members it keeps, and erasing a device.
/// Every change applies at once and notifies `changed`; the file work
/// follows on its own.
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

Q_SIGNALS:
    /// Something kept changed.
    void changed();
};

} // namespace kestrovale
