#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/library_stores/library_fault.h"
#include "kestrovale/library_stores/library_layout.h"

#include <QStringView>

#include <QCoroTask>

#include <functional>

namespace kestrovale {

struct LibraryLayoutStoreSettings {
    /// Hears each write that did not reach the disk; `logLibraryFault` when
    /// not given.
    LibraryFaultReport report;
};

/// The library's arrangement, kept in the preferences under
/// "library.layout.v1" as the JSON object of `LibraryLayout::toMap`. The
/// record is read once, when the store is made from the loaded preferences.
class LibraryLayoutStore final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"LibraryLayoutStore";
    static constexpr QStringView recordKey = u"library.layout.v1";

    using Edit = std::function<LibraryLayout(const LibraryLayout &layout)>;

    explicit LibraryLayoutStore(PreferenceStore preferences, LibraryLayoutStoreSettings settings = {});

    const LibraryLayout &layout() const { return m_layout; }

    /// The layout becomes `change` of the current one, the listeners hear
    /// `changed` and the whole layout is written; ends when the write has
    /// ended. A change that hands back the very same value does nothing. A
    /// failed write is reported; the layout in memory stays, and the next
    /// write carries it.
    QCoro::Task<void> edit(Edit change);

private:
    PreferenceStore m_preferences;
    LibraryFaultReport m_report;
    LibraryLayout m_layout;
};

} // namespace kestrovale
