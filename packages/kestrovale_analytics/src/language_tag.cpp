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
    // Longer texts and more parts are no tag a person picks: private-use and
    // extension parts could carry anything.
    if (text.isEmpty() || text.size() > 12)
        return unknown;
    text.replace(u'_', u'-');
    const QStringList parts = text.split(u'-');
    if (parts.size() > 3)
        return unknown;
    const QString &language = parts.first();
    if (language.size() < 2 || language.size() > 3 || !allOf(language, isAsciiAlpha))
        return unknown;
    QStringList canonical{language.toLower()};
    for (qsizetype index = 1; index < parts.size(); ++index) {
        const QString &part = parts[index];
        if (part.size() < 2 || part.size() > 8 || !allOf(part, isAsciiAlphanumeric))
            return unknown;
        const bool letters = allOf(part, isAsciiAlpha);
        if (letters && part.size() == 2)
            canonical.append(part.toUpper());
        else if (letters && part.size() == 4)
            canonical.append(part.left(1).toUpper() + part.mid(1).toLower());
        else
            canonical.append(part.toLower());
    }
    return canonical.join(u'-');
}

} // namespace kestrovale
