#pragma once

// The planning behind the script languages and their background reseeding:
// what a script's languages are computed from, the readings of a script and
// the characters of work each reading still needs.

#include "kestrovale/domain/script.h"
#include "kestrovale/domain/script_languages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale::script_languages {

/// The most common verdict other than "mul", da and no counting together
/// (on a tie the one with more verdicts of its own, then the first seen), or
/// `fallback` when there is none.
QString dominantLanguage(const QStringList &verdicts, const QString &fallback);

/// The codes of a scope that lists the only languages of a script; none for
/// the any-language scope.
std::optional<QStringList> onlyScopeLanguages(const LanguageScope &scope);

/// The spoken texts of the script's paragraphs, without their cue marks.
QStringList paragraphTexts(const Script &script);

/// What detecting one paragraph costs: its length up to the detector's cut,
/// and 1 for an empty one.
qsizetype detectionCost(const QString &paragraph);

/// One way in which the languages of a script may be asked for.
struct ScriptReading {
    Script script;
    bool pinned = false;
    std::optional<QStringList> scope;
};

/// The script's own reading, then the unpinned one of a pinned script, then
/// the one without the scope of a scoped script.
QList<ScriptReading> readingsOf(const Script &script);

/// The characters of language work each reading needs. With `decide`, a
/// batch under the threshold is worked out here (word languages aside) and
/// each result counts what was new; otherwise, and for a batch at or above
/// the threshold, the work is only counted.
QList<qsizetype> newCharsEach(const QList<ScriptReading> &readings, bool decide = true);

} // namespace kestrovale::script_languages
