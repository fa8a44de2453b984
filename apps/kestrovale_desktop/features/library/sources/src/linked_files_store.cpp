#include "kestrovale/library/linked_files_store.h"

#include "kestrovale/core/json.h"
#include "kestrovale/files/linked_file_provider.h"

namespace kestrovale {
namespace {

std::optional<LinkedFileRef> decode(const QString &text)
{
    const OrderedJson map = parseJson(text);
    if (!map.is_object())
        return std::nullopt;
    return LinkedFileRef::fromJson(map);
}

QStringList encode(const QList<LinkedFileRef> &refs)
{
    QStringList texts;
    for (const LinkedFileRef &ref : refs)
        texts.append(fromJsonString(ref.toJson().dump()));
    return texts;
}

} // namespace

LinkedFilesStore::LinkedFilesStore(PreferenceStore preferences) : m_preferences(std::move(preferences))
{
    m_storedTexts = m_preferences.getTextList(recordKey.toString()).value_or(QStringList());
    for (const QString &text : std::as_const(m_storedTexts)) {
        if (auto ref = decode(text))
            m_refs.append(std::move(*ref));
    }
    m_stored = m_refs;
}

std::optional<LinkedFileRef> LinkedFilesStore::byId(const QString &id) const
{
    for (const LinkedFileRef &ref : m_refs) {
        if (ref.id == id)
            return ref;
    }
    return std::nullopt;
}

QCoro::Task<PreferenceWrite> LinkedFilesStore::add(LinkedFileRef ref)
{
    m_refs.removeIf([&](const LinkedFileRef &stored) { return stored.id == ref.id; });
    m_refs.prepend(std::move(ref));
    auto saving = save(true);
    co_return co_await saving;
}

QCoro::Task<PreferenceWrite> LinkedFilesStore::remove(QString id)
{
    if (m_refs.removeIf([&](const LinkedFileRef &stored) { return stored.id == id; }) == 0)
        co_return PreferenceWrite();
    auto saving = save(true);
    co_return co_await saving;
}

QCoro::Task<PreferenceWrite> LinkedFilesStore::replace(LinkedFileRef ref)
{
    for (LinkedFileRef &stored : m_refs) {
        if (stored.id != ref.id)
            continue;
        if (stored == ref)
            co_return PreferenceWrite();
        stored = std::move(ref);
        auto saving = save(true);
        co_return co_await saving;
    }
    co_return PreferenceWrite();
}

QCoro::Task<PreferenceWrite> LinkedFilesStore::adoptPathLinks(
    std::function<LinkedFileProvider(const QString &path)> providerOfPath)
{
    bool adoptedAny = false;
    for (LinkedFileRef &ref : m_refs) {
        if (ref.kind != LinkedFileKind::path)
            continue;
        LinkedFileRef adopted = ref;
        adopted.kind = LinkedFileKind::bookmark;
        adopted.provider = mergeProviders(ref.provider, providerOfPath(ref.location));
        ref = std::move(adopted);
        adoptedAny = true;
    }
    if (!adoptedAny)
        co_return PreferenceWrite();
    auto saving = save(false);
    co_return co_await saving;
}

QCoro::Task<PreferenceWrite> LinkedFilesStore::save(bool notify)
{
    const QList<LinkedFileRef> written = m_refs;
    const QStringList texts = encode(written);
    const quint64 generation = ++m_lastSave;
    auto writing = m_preferences.setTextList(recordKey.toString(), texts);
    const PreferenceWrite result = co_await writing;
    if (result) {
        // Writes land in call order; a late answer of an older one changes nothing.
        if (generation > m_lastStored) {
            m_lastStored = generation;
            m_stored = written;
            m_storedTexts = texts;
        }
        if (notify)
            Q_EMIT changed();
        co_return result;
    }
    if (generation == m_lastSave) {
        // Nothing later carries the list: back to what the file holds, in
        // memory and in the preferences (which would otherwise write the
        // refused list with the next change of any key).
        m_refs = m_stored;
        auto restoring = m_preferences.setTextList(recordKey.toString(), m_storedTexts);
        co_await restoring;
    }
    co_return result;
}

} // namespace kestrovale
