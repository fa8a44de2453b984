#pragma once

#include "kestrovale/engine/observable.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The single-writer lease of a script while it is dictated into, shared
/// with the script editor and with linked devices: only the holder writes.
/// `changed` tells of every change of who holds it.
class DictationPen : public Observable
{
    Q_OBJECT

public:
    using Observable::Observable;

    /// Asks for the script's lease for this computer's dictation; renewed
    /// by asking again.
    virtual void take(const QString &scriptId) = 0;
    /// Ends this computer's dictation hold of the script.
    virtual void giveBack(const QString &scriptId) = 0;
    /// The device that edits the script elsewhere, or none while this
    /// computer may write.
    virtual std::optional<QString> holderElsewhere(const QString &scriptId) const = 0;
};

} // namespace kestrovale
