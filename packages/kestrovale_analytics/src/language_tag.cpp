#include "kestrovale/analytics/analytics.h"

#include <QStringList>

namespace kestrovale {
namespace {

bool isAsciiAlpha(QChar unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

bool isAsciiAlphanumeric(QChar unit)
{
    return isAsciiAlpha(unit) || (unit >= u'0' && unit <= u'9');
}

bool allOf(const QString &part, bool (*test)(QChar))
{
    for (const QChar unit : part) {
        if (!test(unit))
            return false;
    }
    return true;
}

} // namespace

QString canonicalLanguageTag(const QString &tag)
{
    static const QString unknown = QStringLiteral("unknown");
    QString text = tag.trimmed();
    text.replace(u'_', u'-');
    const QStringList parts = text.split(u'-');
    if (text.isEmpty())
        return unknown;
    const QString &language = parts.first();
    if (language.size() < 2 || language.size() > 8 || !allOf(language, isAsciiAlpha))
        return unknown;
    QStringList canonical{language.toLower()};
    for (qsizetype index = 1; index < parts.size(); ++index) {
        const QString &part = parts[index];
        if (part.isEmpty() || part.size() > 8 || !allOf(part, isAsciiAlphanumeric))
            return unknown;
        if (index == 1 && part.size() == 4 && allOf(part, isAsciiAlpha))
            canonical.append(part.left(1).toUpper() + part.mid(1).toLower());
        else if (part.size() == 2 && allOf(part, isAsciiAlpha))
            canonical.append(part.toUpper());
        else
            canonical.append(part.toLower());
    }
    return canonical.join(u'-');
}

} // namespace kestrovale
