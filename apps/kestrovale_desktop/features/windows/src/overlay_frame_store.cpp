/*
 * Remembers the frame of an overlay for each display as one text in the app's preferences. Saving
 * encodes the frame as four numbers joined by bars and loading reverses it. Both directions apply
 * the same test, so a frame that can't be used is neither written nor returned.
 */
#include "kestrovale/windows/overlay_frame_store.h"

#include <QLocale>
#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The position may be zero or negative, as on a display left of the main one. The size must be
// above zero, and no number may be infinite or NaN.
bool isFrame(double x, double y, double width, double height)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) && width > 0
        && height > 0;
}

/// The shortest text that reads back to the same double, with a fraction:
/// "12.0", "-0.0", "1.0e+21".
QString realText(double value)
{
    // Qt writes a negative zero as "0", which reads back as another value.
    if (value == 0)
        return std::signbit(value) ? u"-0.0"_s : u"0.0"_s;
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // The fraction goes in front of the exponent: "1e+21" has its e at index 1 and becomes
    // "1.0e+21". Without an exponent it is appended, so "12" becomes "12.0", while "12.5" stays as
    // it is.
    const qsizetype exponent = text.indexOf(u'e');
    const QStringView mantissa = exponent < 0 ? QStringView(text) : QStringView(text).left(exponent);
    if (!mantissa.contains(u'.'))
        text.insert(exponent < 0 ? text.size() : exponent, u".0"_s);
    return text;
}

} // namespace

OverlayFrameStore::OverlayFrameStore(QString frameKey) : m_frameKey(std::move(frameKey)) {}

QString OverlayFrameStore::keyFor(const QString &displayId) const
{
    return m_frameKey + u'.' + displayId;
}

std::optional<QString> OverlayFrameStore::encode(const QRectF &frame)
{
    if (!isFrame(frame.x(), frame.y(), frame.width(), frame.height()))
        return std::nullopt;
    // The order x, y, width, height is what decode expects: a frame at (12, 40) of 300 by 80 gives
    // "12.0|40.0|300.0|80.0".
    return realText(frame.x()) + u'|' + realText(frame.y()) + u'|' + realText(frame.width()) + u'|'
        + realText(frame.height());
}

std::optional<QRectF> OverlayFrameStore::decode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(u'|');
    // Splitting keeps empty parts, so "1||3|4" passes this count and is refused below, where the
    // empty part fails to parse.
    if (parts.size() != 4)
        return std::nullopt;
    double numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Parsing also accepts words such as "inf" and "nan", so the range test is needed after it.
    if (!isFrame(numbers[0], numbers[1], numbers[2], numbers[3]))
        return std::nullopt;
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::optional<QRectF> OverlayFrameStore::load(const AppEngine *engine, const QString &displayId) const
{
    if (!engine)
        return std::nullopt;
    return decode(engine->preferences().getText(keyFor(displayId)));
}

QCoro::Task<void> OverlayFrameStore::save(AppEngine *engine, QRectF frame, QString displayId) const
{
    // The engine may go away while the write is pending, so the guarded pointer is tested again
    // before the diagnostic.
    const QPointer<AppEngine> guarded = engine;
    if (!guarded)
        co_return;
    const auto writing = saveIn(guarded->preferences(), frame, displayId);
    const PreferenceWrite written = co_await writing;
    if (!written && guarded)
        guarded->diagnostic(u"[strip] the frame on "_s + displayId + u" was not written: "_s
                            + written.error().message());
}

QCoro::Task<PreferenceWrite> OverlayFrameStore::saveIn(PreferenceStore preferences, QRectF frame,
                                                       QString displayId) const
{
    const std::optional<QString> text = encode(frame);
    // Returns a default result without touching the preferences: an empty id would give a key that
    // ends in a bare dot and belongs to no display.
    if (!text || displayId.isEmpty())
        co_return PreferenceWrite{};
    const auto writing = preferences.setText(keyFor(displayId), *text);
    co_return co_await writing;
}

} // namespace kestrovale
