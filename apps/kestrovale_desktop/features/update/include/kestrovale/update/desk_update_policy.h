#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/json.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kestrovale {

/// What the update service thinks of the installed build.
enum class DeskUpdateState { ok, optional, required };
constexpr auto enumNamesOf(DeskUpdateState)
{
    return enumNameList(u"DeskUpdateState", {u"ok", u"optional", u"required"});
}

/// The update service's answer as the update gate keeps it, for the one
/// build that asked.
struct DeskUpdatePolicy {
    static constexpr int messageLimit = 300;

    DeskUpdateState state = DeskUpdateState::ok;
    /// The asking build; never taken from the answer.
    qint64 forBuild = 0;
    /// The lowest supported build, as sent (kept, not acted on).
    qint64 min = 0;
    /// The newest build; the update icon compares it with the installed one.
    qint64 latest = 0;
    /// Where to update: only an https address with a host.
    std::optional<QUrl> url;
    /// A note for the update wall, trimmed, at most 300 characters.
    std::optional<QString> message;

    /// Reads the service's fields only when "sharedVars" is false; any other
    /// object is an `ok` policy without address or message.
    static DeskUpdatePolicy fromJson(const OrderedJson &object, qint64 build);
    /// The stored text of `encode`, for the running build only: none for
    /// empty or unreadable text, and for a policy another build stored.
    static std::optional<DeskUpdatePolicy> decode(const QString &stored, qint64 build);
    /// "state", "forBuild", "min", "latest", "url" and "message" when
    /// present, "sharedVars" false.
    QString encode() const;

    friend bool operator==(const DeskUpdatePolicy &, const DeskUpdatePolicy &) = default;
};

} // namespace kestrovale
