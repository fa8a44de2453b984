#pragma once

#include "kestrovale/connectivity/kept_texts.h"
#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kestrovale {

class KeptTextsStore;

/// The hub's view of the kept texts store: its libraries, the library
/// messages it keeps, erasing a device, and the drafts of devices' texts;
/// the store finishes the file work of each library message on its own.
class KeptTextsOfStore final : public KeptTexts
{
    Q_OBJECT

public:
    explicit KeptTextsOfStore(std::shared_ptr<KeptTextsStore> store);

    QStringList deviceIds() const override;
    QList<Library> libraries() const override;
    void applySnapshot(const QString &deviceId, const QList<LibraryEntry> &entries) override;
    void applyChanged(const QString &deviceId, const LibraryEntry &entry) override;
    void applyRemoved(const QString &deviceId, const QString &scriptId) override;
    void applyCollections(const QString &deviceId, const QList<CollectionEntry> &collections) override;
    void describe(const QString &deviceId, DeviceKind kind, const QString &name) override;
    void erase(const QString &deviceId) override;
    std::optional<LibraryEntry> textOf(const QString &deviceId, const QString &scriptId) const override;
    QList<Draft> draftsOf(const QString &deviceId) const override;
    std::optional<Draft> draftOf(const QString &deviceId, const QString &scriptId) const override;
    QCoro::Task<void> saveDraft(QString deviceId, Draft draft) override;
    QCoro::Task<void> clearDraft(QString deviceId, QString scriptId) override;
    QCoro::Task<void> sending(std::function<QCoro::Task<void>()> job) override;
    QCoro::Task<void> writesDone() override;

    KeptTextsStore &store() const { return *m_store; }

private:
    std::shared_ptr<KeptTextsStore> m_store;
    ScopedConnection m_following;
};

} // namespace kestrovale
