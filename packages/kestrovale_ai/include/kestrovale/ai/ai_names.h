#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>
#include <QStringView>

namespace kestrovale {

/// What the user asks AI to do. The member names are stored in preference
/// keys ("desk.ai.where.rewrite"), so they never change.
enum class AiAction { translate, fix, rewrite, write, assistant };
constexpr auto enumNamesOf(AiAction)
{
    return enumNameList(u"AiAction", {u"translate", u"fix", u"rewrite", u"write", u"assistant"});
}

/// The user's standing choice of where an action runs. `automatic` runs in
/// the cloud, and on this computer when the cloud cannot serve. No stored
/// choice means: ask every time.
enum class AiWhere { automatic, cloud, device };
constexpr auto enumNamesOf(AiWhere)
{
    return enumNameList(u"AiWhere", {u"automatic", u"cloud", u"device"});
}

/// Where one request runs.
enum class AiDoor { cloud, device };
constexpr auto enumNamesOf(AiDoor)
{
    return enumNameList(u"AiDoor", {u"cloud", u"device"});
}

/// Where one request runs, and whether this computer may take over when the
/// cloud cannot serve (only meaningful behind the cloud door).
struct AiWay {
    AiDoor door = AiDoor::cloud;
    bool orDevice = false;
    friend bool operator==(const AiWay &, const AiWay &) = default;
};

/// Tests on engine identifiers ("device:gemma-3-4b", "cloud:anthropic"),
/// which translated versions and blocks record as the engine that wrote
/// them. An identifier of older data or of a version made by hand is
/// neither.
struct AiEngines {
    /// The on-device language model.
    static constexpr QStringView deviceModel = u"device:gemma-3-4b";
    /// The maker's assist service.
    static constexpr QStringView cloudAssist = u"cloud:anthropic";

    static bool isDevice(QStringView id) { return id.startsWith(u"device:"); }
    static bool isCloud(QStringView id) { return id.startsWith(u"cloud:"); }
};

} // namespace kestrovale
