#pragma once

#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/domain/script.h"

#include <optional>

namespace kestrovale {

// What the store does to a script on its way to the disk. Pure functions,
// run in the save's background job.

/// The stored copy is read only when a stamp needs its revision or a
/// backstop may need its formatting or block ids.
bool needsStoredCopy(const Script &script, const std::optional<ScriptStamp> &stamp);

/// A script whose formatting does not fit its text gets the stored
/// formatting rebased onto its text, or else the empty formatting.
Script withFormatBackstop(const Script &script, const std::optional<Script> &stored);

/// A script without valid block ids gets the stored ids realigned onto its
/// paragraphs (unchanged paragraphs keep theirs), or else fresh ones; a
/// caller that knows nothing of versions keeps the stored versions.
Script withBlocksBackstop(const Script &script, const std::optional<Script> &stored);

/// The save time, and with a stamp the next revision, the editor and a home.
Script stampedForSave(const Script &script, const std::optional<Script> &stored,
                      const std::optional<ScriptStamp> &stamp, const DateTime &time);

} // namespace kestrovale
