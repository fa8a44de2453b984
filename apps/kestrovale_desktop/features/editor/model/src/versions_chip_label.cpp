/*
 * Labels a script with its language codes in upper case, primary first; a lone Russian script
 * under a Russian interface gets the language's full name.
 */
#include "kestrovale/editor_model/versions_chip_label.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QStringView baseLanguageOf(QStringView locale)
{
    // Both separators occur in locale names: "ru-RU" and "ru_RU" give "ru", and a bare "ru" comes
    // back whole.
    const qsizetype cut = locale.indexOf(QRegularExpression(u"[-_]"_s));
    return cut < 0 ? locale : locale.left(cut);
}

} // namespace

QString versionsChipLabel(const Script &script, QStringView interfaceLanguage)
{
    const QString &primary = script.primaryLanguage();
    if (script.versions().isEmpty()) {
        if (primary == u"ru" && baseLanguageOf(interfaceLanguage) == u"ru")
            return u"Русский"_s;
        return primary.toUpper();
    }
    QStringList codes{primary.toUpper()};
    for (const ScriptVersion &version : script.versions())
        codes.append(version.lang.toUpper());
    return codes.join(u" · "_s);
}

} // namespace kestrovale
