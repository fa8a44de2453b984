#pragma once

#include "kestrovale/connectivity/kept_texts.h"
#include "kestrovale/core/one_shot.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace kestrovale::testing {

/// Kept texts in memory, with the store's rules for the library messages
/// (a snapshot replaces, a change needs a higher revision, a description
/// before the first library message waits for it, a draft saved again keeps
/// its first base revision, a draft of an id unfit for a file name is
/// refused). It outlives the hubs a test builds on it, as
/// the folder on disk outlives a run of the program. Writes end at once
/// unless the test holds them.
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
    std::optional<LibraryEntry> textOf(const QString &deviceId, const QString &scriptId) const override;
    QList<Draft> draftsOf(const QString &deviceId) const override { return m_drafts.value(deviceId); }
    std::optional<Draft> draftOf(const QString &deviceId, const QString &scriptId) const override;
    QCoro::Task<void> saveDraft(QString deviceId, Draft draft) override;
    QCoro::Task<void> clearDraft(QString deviceId, QString scriptId) override;
    QCoro::Task<void> sending(std::function<QCoro::Task<void>()> job) override;
    QCoro::Task<void> writesDone() override;

    /// Puts a library in place as if it had been read from disk.
    void seed(Library library);
    /// Devices erased, in order.
    QStringList erased;
    /// One line per library message kept: "<device> <snap|changed|removed|collections>".
    QStringList applied;
    /// Tells listeners that something changed, without changing anything.
    void touch() { Q_EMIT changed(); }

    /// Sends running now: above 0 is the store's busy flag.
    int sendsRunning = 0;
    /// Draft saves and clears, and `writesDone`, wait from here on until
    /// `releaseWrites`; memory changes at once as before.
    void holdWrites();
    void releaseWrites();

private:
    Library &touched(const QString &deviceId);
    Library *find(const QString &deviceId);

    QList<Library> m_libraries;
    QList<Library> m_described;
    QMap<QString, QList<Draft>> m_drafts;
    std::shared_ptr<InlineOneShot<bool>> m_writesHeld;
};

} // namespace kestrovale::testing
