// The remembered nonces of sealed dials ("dial_nonces.json" of the support
// folder), from any bytes: the guard's load never crashes; what it keeps it
// writes back to a file that loads as the same set; and a nonce it was not
// given is still admitted once and refused the second time.
#include "fuzz_check.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <system_error>

using namespace kestrovale;

namespace {

constexpr qint64 nowMs = 1'750'000'000'000;
const QString path = QStringLiteral("/support/dial_nonces.json");

class FixedClock final : public WallClock
{
public:
    DateTime currentUtc() const override { return DateTime::fromMillisecondsSinceEpoch(nowMs, true); }
};

/// Files in memory: the guard's one file and its temporary.
class MemoryFiles final : public FileSystem
{
public:
    QHash<QString, QByteArray> files;

    Result<void, FileError> createFolders(const QString &) override { return {}; }
    Result<QList<FolderEntry>, FileError> list(const QString &) override { return QList<FolderEntry>(); }
    Result<QByteArray, FileError> read(const QString &at) override
    {
        if (!files.contains(at))
            return FileError{.code = std::make_error_code(std::errc::no_such_file_or_directory),
                             .operation = QStringLiteral("read"),
                             .path = at};
        return files.value(at);
    }
    Result<void, FileError> write(const QString &at, const QByteArray &bytes) override
    {
        files.insert(at, bytes);
        return {};
    }
    Result<void, FileError> flushToDisk(const QString &) override { return {}; }
    Result<void, FileError> rename(const QString &from, const QString &to, RenameMode) override
    {
        files.insert(to, files.take(from));
        return {};
    }
    Result<void, FileError> remove(const QString &at) override
    {
        files.remove(at);
        return {};
    }
    Result<void, FileError> syncFolder(const QString &) override { return {}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto files = std::make_shared<MemoryFiles>();
    files->files.insert(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const auto clock = std::make_shared<FixedClock>();
    SealedDialReplayGuard loaded({.clock = clock, .files = files, .path = path});
    const qsizetype kept = loaded.rememberedCount();

    // A nonce of a length no JSON key of the input can have is new to it.
    const QString fresh = QString(int(size) + 1, QLatin1Char('n'));
    if (kept < SealedDialReplayGuard::maxRemembered) {
        KESTROVALE_FUZZ_CHECK(loaded.admit(fresh, nowMs), QString::number(kept));
        KESTROVALE_FUZZ_CHECK(!loaded.admit(fresh, nowMs), QString::number(kept));
        // The written file holds what was kept and the new nonce.
        const SealedDialReplayGuard again({.clock = clock, .files = files, .path = path});
        KESTROVALE_FUZZ_CHECK(again.rememberedCount() == loaded.rememberedCount(),
                              QString::fromUtf8(files->files.value(path)));
    }
    return 0;
}
