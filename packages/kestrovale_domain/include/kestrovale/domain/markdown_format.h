#pragma once

#include "kestrovale/domain/script_format.h"

#include <QList>
#include <QString>

namespace kestrovale {

/// The bold and italic runs and the section starts that a Markdown source
/// carries, placed on its spoken projection: `projectionText` with, per
/// unit, the ascending source offset it came from. Headings are bold and
/// start a section when a blank line comes before them; "*" and "_" runs
/// follow the flanking rules of emphasis within one line; code spans, code
/// fences and link destinations format nothing. Never yields notes.
ScriptFormat markdownFormat(const QString &source, const QString &projectionText,
                            const QList<qsizetype> &sourceOffsets);

} // namespace kestrovale
