#pragma once

#include "kestrovale/engine/observable.h"

#include <QPointer>
#include <QStringView>

namespace kestrovale {

/// The shell's door from a read to operating its show: whether it can be
/// operated from here and the step that does it. The studio's page puts its
/// door in the `OperatorDoorSlot` while it lives; it notifies when
/// `canOperate` may have changed.
class OperatorDoor : public Observable
{
    Q_OBJECT

public:
    using Observable::Observable;
    ~OperatorDoor() override = default;

    /// A read is current and not ended, the show allows it, and the show is
    /// live or its strip is shown here.
    virtual bool canOperate() const = 0;
    /// When it can operate: starts operating and opens the read's script in
    /// the editor beside the read.
    virtual void toOperator() = 0;
};

/// Where a read finds the operator door when it builds its screen: the
/// door of the studio's page while one lives, else none (a read in reading
/// mode has no operator button). One per main engine, registered at
/// start-up; a page that goes late leaves the next page's door in place.
class OperatorDoorSlot final
{
public:
    static constexpr QStringView serviceKey = u"OperatorDoorSlot";

    /// Names one binding, for its own unbinding.
    using Binding = quint64;

    /// Takes the place of any door bound before.
    Binding bind(OperatorDoor *door);
    /// Clears the slot only while it still holds the door of `binding`.
    void unbind(Binding binding);
    OperatorDoor *current() const { return m_door.data(); }

private:
    QPointer<OperatorDoor> m_door;
    Binding m_binding = 0;
};

} // namespace kestrovale
