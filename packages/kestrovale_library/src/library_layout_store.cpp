/*
 * Keeps the library layout in memory and in one JSON preference record. An edit replaces the value
 * in memory first, then signals listeners, then writes the whole record.
 */
#include "kestrovale/library_stores/library_layout_store.h"

#include "kestrovale/core/json.h"
#include "record_write.h"

namespace kestrovale {

namespace {

LibraryLayout readLayout(const PreferenceStore &preferences)
{
    const std::optional<QString> text = preferences.getText(LibraryLayoutStore::recordKey.toString());
    return text ? LibraryLayout::fromMap(parseJson(*text)) : LibraryLayout();
}

} // namespace

LibraryLayoutStore::LibraryLayoutStore(PreferenceStore preferences, LibraryLayoutStoreSettings settings)
    : m_preferences(std::move(preferences)),
      m_report(settings.report ? std::move(settings.report) : LibraryFaultReport(&logLibraryFault)),
      m_layout(readLayout(m_preferences))
{
}

QCoro::Task<void> LibraryLayoutStore::edit(Edit change)
{
    LibraryLayout next = change(m_layout);
    if (next.isSameValue(m_layout))
        co_return;
    // Assigned before the signal so that listeners read the new layout; a failed write does not
    // undo it.
    m_layout = std::move(next);
    Q_EMIT changed();
    auto writing = writeLibraryRecord(m_preferences, recordKey.toString(),
                                      fromJsonString(m_layout.toMap().dump()), m_report);
    co_await writing;
}

} // namespace kestrovale
