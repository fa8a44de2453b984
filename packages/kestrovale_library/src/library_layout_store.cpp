#include "kestrovale/library_stores/library_layout_store.h"

#include "kestrovale/core/json.h"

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
    m_layout = std::move(next);
    Q_EMIT changed();
    // Copied out first: the store may be gone by the time the write ends.
    const QString text = fromJsonString(m_layout.toMap().dump());
    PreferenceStore preferences = m_preferences;
    const LibraryFaultReport report = m_report;
    const auto writing = preferences.setText(recordKey.toString(), text);
    const PreferenceWrite written = co_await writing;
    if (!written)
        report(LibraryFault{.what = recordKey.toString(), .message = written.error().message()});
}

} // namespace kestrovale
