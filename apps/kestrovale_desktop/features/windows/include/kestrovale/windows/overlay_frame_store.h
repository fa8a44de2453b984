#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/preference_store.h"

#include <QRectF>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// Where a strip stands on each display: one preference per display, under
/// the frame key, "." and the display id, holding "x|y|w|h" in logical
/// pixels relative to that display. Every number is written in its
/// shortest form that reads back to the same value, always with a
/// fraction ("12.0"), so a frame reads back exactly as it was saved.
class OverlayFrameStore
{
public:
    static constexpr QStringView stripFrameKey = u"strip.frame";

    explicit OverlayFrameStore(QString frameKey = stripFrameKey.toString());
    /// The store of the overlay strip ("strip.frame").
    static OverlayFrameStore strip() { return OverlayFrameStore(); }

    const QString &frameKey() const { return m_frameKey; }
    QString keyFor(const QString &displayId) const;

    /// None unless all four numbers are finite and the size is positive.
    static std::optional<QString> encode(const QRectF &frame);
    /// None for anything but four numbers with a positive, finite size.
    static std::optional<QRectF> decode(const std::optional<QString> &text);

    /// The display's frame in the engine's preferences; none without an
    /// engine or a readable frame.
    std::optional<QRectF> load(const AppEngine *engine, const QString &displayId) const;
    /// Writes the frame into the engine's own preferences; a frame that does
    /// not encode, or an empty display id, writes nothing. A failed write is
    /// told on the engine's diagnostics, not to the caller.
    QCoro::Task<void> save(AppEngine *engine, QRectF frame, QString displayId) const;
    /// The same into the given preferences; nothing written is a success,
    /// a failed write reaches the caller.
    QCoro::Task<PreferenceWrite> saveIn(PreferenceStore preferences, QRectF frame, QString displayId) const;

private:
    QString m_frameKey;
};

} // namespace kestrovale
