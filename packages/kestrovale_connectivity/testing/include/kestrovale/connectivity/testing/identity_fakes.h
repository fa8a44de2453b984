#pragma once

#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/connectivity/random_bytes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// The identity record in memory: the text, a log of every text written,
/// and a write failure on demand.
class MemoryIdentityKeyStore final : public DeviceIdentityKeyStore
{
public:
    std::optional<QString> text;
    QStringList written;
    std::optional<QString> writeFailure;

    std::optional<QString> read() const override { return text; }
    QCoro::Task<Result<void, QString>> write(QString record) override
    {
        written.append(record);
        if (writeFailure)
            co_return *writeFailure;
        text = record;
        co_return Result<void, QString>{};
    }
};

/// Random bytes that are known in advance: the n-th request (from 1) gives
/// bytes that all equal n, so the n-th id or token made is predictable. The
/// count of requests is shared by the copies. `failing` gives none.
struct CountingRandomBytes {
    std::shared_ptr<int> requests = std::make_shared<int>(0);
    bool failing = false;

    RandomBytes source() const
    {
        return [requests = requests, failing = failing](qsizetype count) -> std::optional<QByteArray> {
            if (failing)
                return std::nullopt;
            ++*requests;
            return QByteArray(count, char(*requests));
        };
    }
    /// The hex text of the n-th request of `count` bytes.
    static QString hexOf(int request, qsizetype count)
    {
        return QString::fromLatin1(QByteArray(count, char(request)).toHex());
    }
};

} // namespace kestrovale::testing
