#pragma once

#include "kestrovale/engine/observable.h"

#include <QStringView>

namespace kestrovale {

/// The shell's door from a read to operating its show: whether it can be
/// operated from here and the step that does it. Registered by the shell
/// when it has one; it notifies when `canOperate` may have changed.
class OperatorDoor : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"OperatorDoor";

    using Observable::Observable;
    ~OperatorDoor() override = default;

    /// A read is current and not ended, the show allows it, and the show is
    /// live or its strip is shown here.
    virtual bool canOperate() const = 0;
    /// When it can operate: starts operating and opens the read's script in
    /// the editor beside the read.
    virtual void toOperator() = 0;
};

} // namespace kestrovale
