#pragma once

#include "kestrovale/engine/preference_store.h"
#include "kestrovale/library_stores/library_fault.h"

#include <QCoroTask>
#include <QString>

namespace kestrovale {

/// Writes a store's whole record and tells a failed write to `report`. It
/// takes its own copies, so the store may be gone by the time the write ends.
QCoro::Task<void> writeLibraryRecord(PreferenceStore preferences, QString key, QString text,
                                     LibraryFaultReport report);

} // namespace kestrovale
