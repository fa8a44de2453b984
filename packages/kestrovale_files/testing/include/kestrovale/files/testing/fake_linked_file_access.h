#pragma once

#include "kestrovale/files/linked_file_access.h"

#include <QHash>

#include <functional>

#include <optional>

namespace kestrovale::testing {

/// Linked files held in memory: each location's bytes, the writability the
/// read reports and its provider. A location may be made to fail, or to
/// hold its answer until the time limit.
class FakeLinkedFileAccess final : public LinkedFileAccess
{
public:
    struct File {
        QByteArray bytes;
        std::optional<bool> writable = true;
        LinkedFileProvider provider = LinkedFileProvider::local;
        qint64 modifiedMs = 1'000;
    };
    QHash<QString, File> files;
    QHash<QString, LinkedFileError> readFailures;
    QHash<QString, LinkedFileError> writeFailures;
    int reads = 0;
    int writes = 0;
    /// Awaited after a read took the bytes and before it answers: the read
    /// then answers with what the file held when it began.
    std::function<QCoro::Task<>()> whileReading;
    /// Awaited after a write replaced the bytes and before it answers: a
    /// write that lands but answers late.
    std::function<QCoro::Task<>()> whileWriting;

    QCoro::Task<LinkedFileResult<LinkedFileRead>> read(QString location) override
    {
        ++reads;
        if (const auto failure = readFailures.constFind(location); failure != readFailures.cend())
            co_return LinkedFileException{*failure, std::nullopt};
        const auto file = files.constFind(location);
        if (file == files.cend())
            co_return LinkedFileException{LinkedFileError::gone, std::nullopt};
        LinkedFileRead answer{file->bytes, DateTime::fromMillisecondsSinceEpoch(file->modifiedMs, true),
                              file->provider, file->writable};
        if (whileReading) {
            auto waiting = whileReading();
            co_await waiting;
        }
        co_return answer;
    }

    QCoro::Task<LinkedFileResult<DateTime>> write(QString location, QByteArray bytes) override
    {
        ++writes;
        if (const auto failure = writeFailures.constFind(location); failure != writeFailures.cend())
            co_return LinkedFileException{*failure, std::nullopt};
        const auto file = files.find(location);
        if (file == files.end())
            co_return LinkedFileException{LinkedFileError::gone, std::nullopt};
        file->bytes = bytes;
        file->modifiedMs += 1'000;
        const DateTime modified = DateTime::fromMillisecondsSinceEpoch(file->modifiedMs, true);
        if (whileWriting) {
            auto waiting = whileWriting();
            co_await waiting;
        }
        co_return modified;
    }
};

} // namespace kestrovale::testing
