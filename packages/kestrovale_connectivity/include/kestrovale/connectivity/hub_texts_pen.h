#pragma once

#include "kestrovale/session/edit_lease_state.h"

#include <QString>

#include <QCoroTask>

namespace kestrovale {

/// The edit pen of linked devices' texts, as the settling of drafts uses
/// it: every operation names the device by its member key and tolerates a
/// device without a member channel.
class HubTextsPen
{
public:
    virtual ~HubTextsPen() = default;

    /// Asks the device for the pen of the text; at once when it is held.
    /// A device that never answers leaves the task waiting: callers bound
    /// their wait.
    virtual QCoro::Task<EditLeaseState> acquire(QString deviceKey, QString scriptId) = 0;
    /// Gives the pen back; ends once it is given.
    virtual QCoro::Task<void> release(QString deviceKey, QString scriptId) = 0;
    /// Sends the text home under the pen held; nothing without one.
    virtual void push(const QString &deviceKey, const QString &scriptId, const QString &json) = 0;
    /// The device is a linked member on a linked channel that has answered
    /// with its library, and this computer exchanges texts with it.
    virtual bool canDeliver(const QString &deviceKey) const = 0;
    /// This computer's pen state of the text on the device.
    virtual EditLeaseState stateOf(const QString &deviceKey, const QString &scriptId) const = 0;
};

} // namespace kestrovale
