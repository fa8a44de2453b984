#pragma once

#include "kestrovale/domain/script_format.h"

#include <QList>
#include <QString>

#include <utility>

namespace kestrovale {

/// Pairs of (old index, new index) of equal paragraph texts, increasing on
/// both sides: common leading and trailing paragraphs, then a longest common
/// subsequence of the middle when its table fits in `maxCells`.
QList<std::pair<qsizetype, qsizetype>> pairEqualParagraphs(const QList<QStringView> &oldTexts,
                                                           const QList<QStringView> &newTexts,
                                                           qsizetype maxCells);

struct RebasedFormatting {
    QList<FormatRun> runs;     ///< not yet normalized for the new text
    QList<qsizetype> sections; ///< not yet normalized either
};

/// Carries the runs and sections of a format for the old text over to the
/// new text through the stretches that the two texts share.
RebasedFormatting mapFormatting(const ScriptFormat &format, const QString &oldText, const QString &newText);

} // namespace kestrovale
