#pragma once

#include "kestrovale/domain/script_format.h"

#include <QList>
#include <QString>

namespace kestrovale {

/// A piece of formatted text, as copy and paste exchange it: paragraphs
/// separated by blank lines, runs (bits 1 bold, 2 italic, 4 note) and
/// section starts counted from the fragment's own start.
struct FormattedFragment {
    QString text;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    friend bool operator==(const FormattedFragment &, const FormattedFragment &) = default;
};

} // namespace kestrovale
