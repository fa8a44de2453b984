#pragma once

#include "kestrovale/domain/script_format.h"

#include <QList>
#include <QString>

namespace kestrovale {

/// A piece of formatted text, as copy and paste exchange it: its runs (bits
/// 1 bold, 2 italic, 4 note) and section starts count from its own start.
struct FormattedFragment {
    QString text;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    friend bool operator==(const FormattedFragment &, const FormattedFragment &) = default;
};

/// `length` units at offset `old` of an old text that stay unchanged at
/// offset `now` of a new text.
struct KeptStretch {
    qsizetype old = 0;
    qsizetype now = 0;
    qsizetype length = 0;
    friend bool operator==(const KeptStretch &, const KeptStretch &) = default;
};

} // namespace kestrovale
