#pragma once

#include "kestrovale/core/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>

namespace kestrovale {

/// The texts kept from linked devices, in "KeptTexts" of the support
/// folder; no device sends any yet, so loading finds nothing to keep.
class StandInKeptTextsStore
{
public:
    StandInKeptTextsStore(QString folder, std::function<void(const QString &error)> writeFailed)
        : m_folder(std::move(folder)), m_writeFailed(std::move(writeFailed))
    {
    }

    QCoro::Task<Result<void, QString>> load();
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
    std::function<void(const QString &)> m_writeFailed;
};

} // namespace kestrovale
