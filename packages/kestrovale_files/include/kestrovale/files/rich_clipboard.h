#pragma once

#include "kestrovale/domain/script_format.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// Formatted text as it crosses the clipboard: paragraphs separated by blank
/// lines, runs (bits 1 bold, 2 italic, 4 note) and section starts counted
/// from the fragment's start.
struct RichClipboardFragment {
    QString text;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    friend bool operator==(const RichClipboardFragment &, const RichClipboardFragment &) = default;
};

/// What a copy puts on the clipboard.
struct RichClipboardForms {
    QString html;
    QString plain;
    QString rtf; ///< seven-bit text: everything beyond ASCII is escaped
};

/// The rich forms a paste offers, each only when the clipboard has it.
struct RichClipboardContent {
    std::optional<QString> html;
    std::optional<QByteArray> rtf;
};

/// The fragment of the HTML form when it yields text, else of the RTF form;
/// none when neither does, and the caller pastes the plain text.
std::optional<RichClipboardFragment> readRichClipboard(const RichClipboardContent &content);

/// The HTML, plain and RTF forms of formatted text. Notes travel between
/// square brackets, marked so that our own HTML reader knows them again;
/// runs reaching outside the text are clamped.
RichClipboardForms writeRichClipboard(const QString &text, const QList<FormatRun> &runs,
                                      const QList<qsizetype> &sections = {});

} // namespace kestrovale
