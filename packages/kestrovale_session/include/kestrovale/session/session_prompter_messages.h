#pragma once

#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/session_snapshot.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// "needScript": send the script unless I hold this content hash.
struct SessionScriptRequest {
    static constexpr QStringView tag = u"needScript";

    /// The hash of the script the member holds; none when it holds none.
    std::optional<QString> have;
    friend bool operator==(const SessionScriptRequest &, const SessionScriptRequest &) = default;
};

/// "snap": the shared prompter state.
struct SessionSnapshotMessage {
    static constexpr QStringView tag = u"snap";

    SessionSnapshot snapshot;
    friend bool operator==(const SessionSnapshotMessage &, const SessionSnapshotMessage &) = default;
};

/// "cmd": a member's remote command to the leading desk.
struct SessionCommandMessage {
    static constexpr QStringView tag = u"cmd";

    SessionCommand command;
    friend bool operator==(const SessionCommandMessage &, const SessionCommandMessage &) = default;
};

} // namespace kestrovale
