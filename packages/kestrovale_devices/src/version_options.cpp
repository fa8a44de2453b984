/*
 * Builds the entries of a version menu and finds the English names shown in them.
 */
#include "version_options.h"

#include "kestrovale/domain/language_registry.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString languageNameOf(const QString &code)
{
    // The registry knows primary languages only: "pt-BR" is named as "pt".
    const QString primary = code.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    // A code the registry does not know comes back whole and unchanged, not cut to its primary
    // part.
    if (const auto entry = LanguageRegistry::byCode(primary))
        return entry->englishName;
    return code;
}

QList<VersionOption> versionOptionsOf(const Script &script, const QString &original)
{
    // The script's own text alone offers no choice, so it gets no entry either; a script with two
    // versions gives three entries.
    if (script.versions().isEmpty())
        return {};
    QList<VersionOption> options{VersionOption{
        .code = std::nullopt,
        .shortCode = script.languageCode().toUpper(),
        .name = languageNameOf(script.languageCode()) + u" · "_s + original,
    }};
    for (const ScriptVersion &version : script.versions())
        options.append(VersionOption{
            .code = version.lang,
            .shortCode = version.lang.toUpper(),
            .name = languageNameOf(version.lang),
        });
    return options;
}

} // namespace kestrovale
