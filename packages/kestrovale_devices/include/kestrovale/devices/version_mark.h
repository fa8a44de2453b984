#pragma once

#include "kestrovale/domain/script.h"

#include <QString>

namespace kestrovale {

/// The mark a translated block carries in a version's view: nothing for a
/// block a person wrote or confirmed, a machine mark for untouched engine
/// output, stale once its source paragraph changed, missing when there is
/// no translation for it.
struct VersionMark {
    enum Kind { none, machine, stale, missing };

    /// The mark of block `blockId` in the `language` version of `script`.
    static Kind of(const Script &script, const QString &language, const QString &blockId);
};

} // namespace kestrovale
