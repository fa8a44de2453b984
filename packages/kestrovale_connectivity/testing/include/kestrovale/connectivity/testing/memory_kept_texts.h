#pragma once

#include "kestrovale/connectivity/kept_texts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrovale::testing {

/// Kept texts in memory, with the store's rules for the library messages
/// (a snapshot replaces, a change needs a higher revision, a description
/// before the first library message waits for it). It outlives the hubs a
/// test builds on it, as the folder on disk outlives a run of the program.
class MemoryKeptTexts final : public KeptTexts
{
public:
    QStringList deviceIds() const override;
    QList<Library> libraries() const override { return m_libraries; }
    void applySnapshot(const QString &deviceId, const QList<LibraryEntry> &entries) override;
    void applyChanged(const QString &deviceId, const LibraryEntry &entry) override;
    void applyRemoved(const QString &deviceId, const QString &scriptId) override;
    void applyCollections(const QString &deviceId, const QList<CollectionEntry> &collections) override;
    void describe(const QString &deviceId, DeviceKind kind, const QString &name) override;
    void erase(const QString &deviceId) override;

    /// Puts a library in place as if it had been read from disk.
    void seed(Library library);
    /// Devices erased, in order.
    QStringList erased;
    /// One line per library message kept: "<device> <snap|changed|removed|collections>".
    QStringList applied;
    /// Tells listeners that something changed, without changing anything.
    void touch() { Q_EMIT changed(); }

private:
    Library &touched(const QString &deviceId);
    Library *find(const QString &deviceId);

    QList<Library> m_libraries;
    QList<Library> m_described;
};

} // namespace kestrovale::testing
