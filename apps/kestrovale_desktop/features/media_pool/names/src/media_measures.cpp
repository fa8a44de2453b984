#include "kestrovale/media_pool/media_names.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr qint64 kibibyte = 1024;
constexpr qint64 mebibyte = kibibyte * 1024;
constexpr qint64 gibibyte = mebibyte * 1024;

/// `bytes / unit` in `scale`ths, halves away from zero, for bytes >= 0.
/// Splits off the whole units first, so no product overflows even for
/// the largest sizes.
qint64 roundedIn(qint64 bytes, qint64 unit, qint64 scale)
{
    return bytes / unit * scale + (bytes % unit * scale + unit / 2) / unit;
}

QString withDecimals(qint64 scaled, int decimals, QStringView unit)
{
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(scaled / scale);
    if (decimals > 0)
        text += u'.' + u"%1"_s.arg(scaled % scale, decimals, 10, QChar(u'0'));
    text += u' ';
    text += unit;
    return text;
}

} // namespace

QString mediaClock(std::chrono::microseconds duration)
{
    const qint64 seconds = std::max<qint64>(
        0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    const QString tail = u"%1"_s.arg(seconds % 60, 2, 10, QChar(u'0'));
    if (hours == 0)
        return u"%1:%2"_s.arg(minutes).arg(tail);
    return u"%1:%2:%3"_s.arg(hours).arg(minutes, 2, 10, QChar(u'0')).arg(tail);
}

QString mediaSize(qint64 bytes)
{
    bytes = std::max<qint64>(0, bytes);
    if (bytes >= gibibyte)
        return withDecimals(roundedIn(bytes, gibibyte, 100), 2, u"GB");
    if (bytes >= 100 * mebibyte)
        return withDecimals(roundedIn(bytes, mebibyte, 1), 0, u"MB");
    if (bytes >= mebibyte)
        return withDecimals(roundedIn(bytes, mebibyte, 10), 1, u"MB");
    if (bytes >= kibibyte)
        return withDecimals(roundedIn(bytes, kibibyte, 1), 0, u"KB");
    return withDecimals(bytes, 0, u"B");
}

} // namespace kestrovale
