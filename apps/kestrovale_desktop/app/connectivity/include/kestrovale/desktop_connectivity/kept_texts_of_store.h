#pragma once

#include "kestrovale/connectivity/kept_texts.h"
#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kestrovale {

class KeptTextsStore;

/// The hub's view of the kept texts store: the devices it keeps texts or
/// drafts of, and erasing one, whose file work the store finishes on its own.
class KeptTextsOfStore final : public KeptTexts
{
    Q_OBJECT

public:
    explicit KeptTextsOfStore(std::shared_ptr<KeptTextsStore> store);

    QStringList deviceIds() const override;
    void erase(const QString &deviceId) override;

    KeptTextsStore &store() const { return *m_store; }

private:
    std::shared_ptr<KeptTextsStore> m_store;
    ScopedConnection m_following;
};

} // namespace kestrovale
