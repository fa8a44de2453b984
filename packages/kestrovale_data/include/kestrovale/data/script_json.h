#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/domain/script.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// Why a text could not be read as a script record.
enum class ScriptDecodeFault {
    empty,      ///< the input is blank
    notJson,    ///< the input is not JSON text
    notAScript, ///< JSON, but not a script record
};

struct ScriptDecodeResult {
    std::optional<Script> script;
    std::optional<ScriptDecodeFault> fault;
    qint64 schemaVersion = 0; ///< as the record states it; 0 on failure
};

/// The one stored form of a script: a JSON object with "schemaVersion" 9.
/// Writing is exact (keys in a fixed order, optional keys only when they
/// carry something); reading is tolerant and refuses only what cannot be a
/// script at all.
class ScriptJson
{
public:
    static constexpr int schemaVersion = 9;
    static constexpr qint64 defaultCoverColor = 0xFFFF375F;

    static OrderedJson toMap(const Script &script);
    /// `toMap`, pretty-printed with two spaces per level.
    static QString encode(const Script &script);
    /// Never throws, whatever the input.
    static ScriptDecodeResult decode(const QString &text);
    static std::optional<Script> tryDecode(const QString &text);
};

} // namespace kestrovale
