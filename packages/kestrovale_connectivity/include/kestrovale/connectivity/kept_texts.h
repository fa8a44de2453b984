#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// The libraries and drafts kept from linked devices, as the hub sees
/// them: which devices have texts kept, and erasing one device's texts.
/// The store itself comes with its own work; until then start-up hands in
/// one that keeps nothing.
class KeptTexts : public QObject
{
    Q_OBJECT

public:
    ~KeptTexts() override = default;

    /// The devices whose texts are kept, in the store's order.
    virtual QStringList deviceIds() const = 0;
    /// Drops everything kept from the device.
    virtual void erase(const QString &deviceId) = 0;

Q_SIGNALS:
    /// Something kept changed.
    void changed();
};

} // namespace kestrovale
