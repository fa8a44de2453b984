#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/result.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// What settling the identity did at this start.
enum class IdentityEvent { none, requested, resumed };
constexpr auto enumNamesOf(IdentityEvent)
{
    return enumNameList(u"IdentityEvent", {u"none", u"requested", u"resumed"});
}

struct IdentityOutcome {
    IdentityEvent event = IdentityEvent::none;
    /// The old device id of a reset, when there was one.
    std::optional<QString> detail;
    friend bool operator==(const IdentityOutcome &, const IdentityOutcome &) = default;
};

/// The preferences as settling sees them: whether a new identity is owed,
/// the old id of a reset under way, and removal.
class IdentityPreferences
{
public:
    static constexpr QStringView copyOwedKey = u"desk.identity.copyOwed";
    static constexpr QStringView copyPendingKey = u"desk.identity.copyPending";

    virtual ~IdentityPreferences() = default;
    virtual bool copyOwed() const = 0;
    /// None when no reset is under way; an empty text for one without an old id.
    virtual std::optional<QString> copyPending() const = 0;
    virtual QCoro::Task<Result<void, QString>> setCopyPending(QString oldId) = 0;
    virtual QCoro::Task<Result<void, QString>> remove(QString key) = 0;
};

/// The platform's part of settling.
struct IdentitySettleSteps {
    /// This device's stored id, or none.
    std::function<std::optional<QString>()> storedDeviceId;
    /// Makes this a new device: new keys, no links, usage data started over.
    std::function<QCoro::Task<Result<void, QString>>(std::optional<QString> oldId)> reset;
    /// Makes sure a usable presence key is stored.
    std::function<QCoro::Task<Result<void, QString>>()> checkPresenceKey;
};

/// Gives a copied installation a new identity before anything reads the old
/// one: resumes a reset that an earlier start left under way, else runs the
/// one the user asked for, then checks the presence key. A reset is marked
/// under way before it starts and unmarked only once it completed, so an
/// interrupted start resumes it; a failure comes back with the mark kept.
QCoro::Task<Result<IdentityOutcome, QString>> settleIdentity(IdentityPreferences &preferences,
                                                             IdentitySettleSteps steps);

} // namespace kestrovale
