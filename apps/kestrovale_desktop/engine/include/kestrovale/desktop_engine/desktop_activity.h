#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/observable.h"

#include <QHash>
#include <QString>
#include <QStringView>

namespace kestrovale {

/// Long-running work of one engine, counted by busy key ("dictation" while
/// a dictation panel is open, "export" while a video export runs), so that
/// background work and prompts wait until the engine is free. Each engine
/// has its own: work in one window never makes another busy.
class DesktopActivity final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopActivity";
    static constexpr QStringView dictation = u"dictation";
    static constexpr QStringView exporting = u"export";

    /// The engine's activity counter, made on first use.
    static DesktopActivity &of(AppEngine &engine);

    explicit DesktopActivity(QObject *parent = nullptr);
    ~DesktopActivity() override;

    /// Pair every `begin` with one `end` on every way out of the work,
    /// failures included. Both notify.
    void begin(const QString &key);
    /// Does nothing for a key that is not counted.
    void end(const QString &key);

    bool busy() const { return !m_counts.isEmpty(); }
    /// The count of one key, 0 when not busy with it.
    int count(const QString &key) const { return m_counts.value(key); }

private:
    QHash<QString, int> m_counts;
};

} // namespace kestrovale
