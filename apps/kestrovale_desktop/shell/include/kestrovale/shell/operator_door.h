#pragma once

#include <QObject>

namespace kestrovale {

/// The shell's door to operating a show from the main window. The show model
/// behind it is observed through `showChanged`.
class OperatorDoor : public QObject
{
    Q_OBJECT

public:
    ~OperatorDoor() override = default;

    /// A read is current and not ended, the show allows operating it, and the
    /// show is live or the strip is shown here in an open overlay window.
    virtual bool canOperate() const = 0;
    /// When it can operate: the show starts operating and the read's script
    /// opens in the editor beside the read.
    virtual void toOperator() = 0;

Q_SIGNALS:
    /// The show model changed; `canOperate` may answer differently.
    void showChanged();
};

} // namespace kestrovale
