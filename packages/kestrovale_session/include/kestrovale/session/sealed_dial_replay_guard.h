#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/file_system.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <chrono>
#include <memory>

namespace kestrovale {

/// Refuses a sealed dial envelope that was opened before or is not fresh.
/// An envelope is fresh while its sealing time lies within `freshness` of
/// the wall clock, either side; every admitted nonce is remembered for as
/// long as its envelope is fresh, so a replay is refused however many
/// dials arrive in between, and forgotten once the envelope would be
/// refused as stale anyway. With a file the remembered nonces survive a
/// restart. One guard serves one engine, shared by its LAN inbox and its
/// presence path; it runs on that engine's event loop.
class SealedDialReplayGuard
{
public:
    static constexpr QStringView serviceKey = u"SealedDialReplayGuard";
    static constexpr std::chrono::minutes freshness{10};
    /// A paired peer could seal dials without end; past this many fresh
    /// nonces new ones are refused rather than old ones forgotten.
    static constexpr qsizetype maxRemembered = 4096;

    struct Settings {
        std::shared_ptr<WallClock> clock = WallClock::system();
        std::shared_ptr<FileSystem> files = FileSystem::system();
        /// Where the nonces are kept between runs; empty: in memory only.
        QString path;
    };

    /// Reads the file when there is one; a missing or unreadable file
    /// starts with nothing remembered.
    explicit SealedDialReplayGuard(Settings settings);
    SealedDialReplayGuard() : SealedDialReplayGuard(Settings{}) {}

    /// True when the envelope sealed at `sealedAtMs` (milliseconds since
    /// the epoch, UTC) is fresh and its nonce text (as received) was not
    /// admitted before; the nonce is then remembered. A file that cannot
    /// be written does not refuse the dial: the nonce is still remembered
    /// for this run.
    bool admit(const QString &nonce, qint64 sealedAtMs);

    qsizetype rememberedCount() const { return m_sealedAtMs.size(); }

private:
    bool isFresh(qint64 sealedAtMs, qint64 nowMs) const;
    void forgetStale(qint64 nowMs);
    void load();
    void save();

    Settings m_settings;
    /// Nonce text to its envelope's sealing time.
    QHash<QString, qint64> m_sealedAtMs;
};

} // namespace kestrovale
