#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/speech/voice_focus_holder.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// Why voice lock is off for a pack until the read ends.
enum class FocusSuspension { tooSlow, memory };

enum class ReadFaultKind { focusFailed, focusNoMemory, focusTooSlow };

constexpr auto enumNamesOf(ReadFaultKind)
{
    return enumNameList(u"ReadFaultKind", {u"focusFailed", u"focusNoMemory", u"focusTooSlow"});
}

/// A voice-lock fault, announced once per pack and read.
struct ReadFault {
    ReadFaultKind kind = ReadFaultKind::focusFailed;
    QString language; ///< the read's language tag
    QString pack;     ///< the pack id
    friend bool operator==(const ReadFault &, const ReadFault &) = default;
};

/// What one read decides about voice lock on top of the user's setting:
/// a pack whose voice-lock stage cannot keep up or runs out of memory runs
/// without voice lock until the read ends. Lives on the event loop; one
/// per set of voice engines of a read.
class EngineReadScope : public QObject
{
    Q_OBJECT
public:
    explicit EngineReadScope(QObject *parent = nullptr);
    ~EngineReadScope() override;

    /// The setup an engine of this pack sees: none while the pack is
    /// suspended, else the core's value. It listens to the scope and the
    /// core only while it has listeners of its own. `core` must outlive it;
    /// the scope may not.
    std::unique_ptr<VoiceFocusHolder> focusFor(const QString &packId, VoiceFocusHolder *core);

    /// Takes one report of an engine: "cannot keep up" and "not enough
    /// memory" failures suspend the pack; other failures are announced once
    /// per read; every other report is ignored.
    void noteFocus(const QString &packId, const QString &engineId, const QString &language,
                   const VoiceFocusReport &report);
    /// Suspends voice lock for the pack; the first suspension of a read stays.
    void suspend(const QString &packId, FocusSuspension suspension, const QString &engineId,
                 const QString &language);
    bool suspended(const QString &packId) const;
    std::optional<FocusSuspension> suspensionOf(const QString &packId) const;
    /// The engine that reported the pack's suspension.
    std::optional<QString> suspendingEngineOf(const QString &packId) const;
    /// Clears the read's suspensions (notifying only when there were any)
    /// and its announced failures.
    void endRead();

Q_SIGNALS:
    /// The suspensions changed.
    void changed();
    /// Delivered synchronously inside `noteFocus` and `suspend`.
    void faultRaised(const kestrovale::ReadFault &fault);

private:
    void tell(ReadFaultKind kind, const QString &packId, const QString &language);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
