#include "invite_query.h"

#include <QByteArray>
#include <QStringList>

namespace kestrovale::invite {

using namespace Qt::StringLiterals;

namespace {

QByteArray formEscaped(const QString &text)
{
    return QUrl::toPercentEncoding(text).replace("%20", "+");
}

QString formDecoded(QStringView text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

} // namespace

QString encodeForm(const QueryItems &items)
{
    QByteArray query;
    for (const auto &[key, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += formEscaped(key) + '=' + formEscaped(value);
    }
    return QString::fromLatin1(query);
}

std::optional<QHash<QString, QString>> formOf(QStringView text, QStringView host)
{
    const QUrl url(text.trimmed().toString());
    if (!url.isValid() || url.scheme() != u"kestrovale"_s || url.host() != host)
        return std::nullopt;
    QHash<QString, QString> form;
    const QString query = url.query(QUrl::FullyEncoded);
    for (QStringView item : QStringView(query).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        const QStringView key = equals < 0 ? item : item.first(equals);
        const QStringView value = equals < 0 ? QStringView() : item.sliced(equals + 1);
        form.insert(formDecoded(key), formDecoded(value));
    }
    return form;
}

bool isWebSocketUri(const QString &text)
{
    const QUrl url(text);
    return url.isValid() && (url.scheme() == u"ws"_s || url.scheme() == u"wss"_s) && !url.host().isEmpty();
}

std::optional<QString> trimmedValue(const QHash<QString, QString> &form, const QString &key)
{
    const QString value = form.value(key).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

std::optional<qint64> integerValue(const QHash<QString, QString> &form, const QString &key)
{
    bool ok = false;
    const qint64 value = form.value(key).toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace kestrovale::invite
