#pragma once

#include "kestrovale/domain/script_parts.h"

#include <QList>
#include <QStringList>

namespace kestrovale {

/// The versions after a three-way merge, and the blocks both sides changed
/// ("language/blockId"), where `ours` was kept.
struct MergedVersions {
    QList<ScriptVersion> versions;
    QStringList keptOurs;
};

/// Merges the versions this side edited (`ours`) with those stored
/// elsewhere meanwhile (`theirs`), both grown from `base`: a block or a
/// version this side left as it was takes the other side's state, one this
/// side changed keeps this side's, and where both changed a block
/// differently this side's stays and is named. Versions keep the other
/// side's order, this side's new ones after them.
MergedVersions mergeVersions(const QList<ScriptVersion> &base, const QList<ScriptVersion> &ours,
                             const QList<ScriptVersion> &theirs);

} // namespace kestrovale
