#include "kestrovale/windows/lost_leader_note.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>
#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The last millisecond QDateTime holds, roughly year 292 million; beyond
/// it a deadline is out of range.
constexpr qint64 maxDeadlineMs = 8'640'000'000'000'000LL;

} // namespace

QByteArray LostLeaderNote::encode() const
{
    QJsonObject note;
    if (deadline) {
        // Whole milliseconds, written as an integer.
        note.insert(u"deadlineMs"_s, QJsonValue(qint64(deadline->toMSecsSinceEpoch())));
    } else {
        note.insert(u"deadlineMs"_s, QJsonValue::Null);
    }
    note.insert(u"from"_s, from);
    return QJsonDocument(QJsonObject{{u"lostLeader"_s, note}}).toJson(QJsonDocument::Compact);
}

std::optional<LostLeaderNote> LostLeaderNote::decode(const QByteArray &frame)
{
    if (frame.isEmpty())
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(frame);
    if (utf8.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue inner = document.object().value(u"lostLeader"_s);
    if (!inner.isObject())
        return std::nullopt;
    const QJsonObject note = inner.toObject();
    LostLeaderNote out;
    const QJsonValue ms = note.value(u"deadlineMs"_s);
    if (ms.isDouble()) {
        const double value = ms.toDouble();
        // Only whole numbers are milliseconds; a fraction gives no deadline.
        if (std::isfinite(value) && std::floor(value) == value) {
            if (std::abs(value) > double(maxDeadlineMs))
                return std::nullopt;
            out.deadline = QDateTime::fromMSecsSinceEpoch(qint64(value), Qt::LocalTime);
        }
    }
    const QJsonValue name = note.value(u"from"_s);
    if (name.isString())
        out.from = name.toString();
    return out;
}

} // namespace kestrovale
