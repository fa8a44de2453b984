#pragma once

#include "kestrovale/data/linked_file_records.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/files/file_models.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// The linked files of the app, newest link first, kept in the preference
/// "files.linked.v1" as one compact JSON text per reference; the only
/// writer of that preference. The list is read when the store is made; an
/// entry that does not decode is skipped and goes at the next save.
///
/// Every change shows in `refs` at once; its operation ends when the whole
/// list is on disk, and listeners hear `changed` then. When the write
/// fails and no later change is on its way, the store goes back to the list
/// the file holds and the failure comes back to the caller, so that what
/// the app shows never differs from what a restart would load.
class LinkedFilesStore final : public LinkedFileRecords
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"LinkedFilesStore";
    static constexpr QStringView recordKey = u"files.linked.v1";

    explicit LinkedFilesStore(PreferenceStore preferences);

    QList<LinkedFileRef> refs() const { return m_refs; }
    std::optional<LinkedFileRef> byId(const QString &id) const override;

    /// Puts the reference at the front, dropping every entry of its id.
    QCoro::Task<PreferenceWrite> add(LinkedFileRef ref);
    /// Drops every entry of the id; an unknown id writes nothing.
    QCoro::Task<PreferenceWrite> remove(QString id);
    /// Puts the reference in the place of the first entry of its id; an
    /// equal reference or an unknown id writes nothing, and nothing is added.
    QCoro::Task<PreferenceWrite> replace(LinkedFileRef ref);
    /// Turns every path link into a bookmark of the same path, its provider
    /// merged with what `providerOfPath` tells; writes when one changed,
    /// without notifying. Called once, right after the store is made.
    QCoro::Task<PreferenceWrite> adoptPathLinks(
        std::function<LinkedFileProvider(const QString &path)> providerOfPath);

private:
    QCoro::Task<PreferenceWrite> save(bool notify);

    PreferenceStore m_preferences;
    QList<LinkedFileRef> m_refs;
    /// What the preference file holds, as stored and as decoded.
    QStringList m_storedTexts;
    QList<LinkedFileRef> m_stored;
    quint64 m_lastSave = 0;
    quint64 m_lastStored = 0;
};

} // namespace kestrovale
