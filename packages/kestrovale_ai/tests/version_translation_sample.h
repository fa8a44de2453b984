#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/domain/script_versions.h"

#include <QString>

namespace kestrovale::testing {

/// The script both end-to-end runs of the version translator translate: a
/// greeting, a marker-only paragraph with nothing to say, and a second
/// sentence, with an empty German version; and the German an engine gives.
namespace version_translation_sample {
inline const QString german = QStringLiteral("de");
inline const QString greeting = QStringLiteral("Good morning, dear guests.");
inline const QString start = QStringLiteral("We start on time today.");

inline QString germanOf(const QString &english)
{
    if (english == greeting)
        return QStringLiteral("Guten Morgen, liebe Gäste.");
    if (english == start)
        return QStringLiteral("Wir beginnen heute pünktlich.");
    return {};
}

inline Script script()
{
    return ScriptVersions::withBlocks(
        Script(ScriptFields{.id = QStringLiteral("s1"),
                            .title = QStringLiteral("Welcome"),
                            .languageCode = QStringLiteral("en"),
                            .text = greeting + QStringLiteral("\n\n##>2\n\n") + start,
                            .primaryLanguagePinned = true,
                            .versions = {ScriptVersion{.lang = german}}}));
}
} // namespace version_translation_sample

} // namespace kestrovale::testing
