#pragma once

#include "kestrovale/connectivity/kept_texts.h"
#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kestrovale {

class KeptTextsStore;

/// The hub's view of the kept texts store: its libraries, the library
/// messages it keeps, and erasing a device; the store finishes the file
/// work of each on its own.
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

    KeptTextsStore &store() const { return *m_store; }

private:
    std::shared_ptr<KeptTextsStore> m_store;
    ScopedConnection m_following;
};

} // namespace kestrovale
