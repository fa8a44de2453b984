#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace kestrovale {

/// One paragraph of a script's raw text: its cue marks (the "##>" lines that
/// open it) and its spoken text. Marker lines are shown as cues, never read.
struct ScriptParagraph {
    QString raw;                                ///< the paragraph as given to parse
    QString text;                               ///< spoken text: no marker lines, trimmed
    std::optional<qint64> reader;               ///< "##>2"
    std::optional<QString> hint;                ///< "##>"Look up""
    bool optional = false;                      ///< "##>?": may be skipped
    std::optional<std::chrono::seconds> anchor; ///< "##>@1:30"

    friend bool operator==(const ScriptParagraph &, const ScriptParagraph &) = default;

    /// The raw paragraphs of a text: blank lines (spaces and tabs only)
    /// separate them, single line feeds stay inside.
    static QList<QString> splitRaw(const QString &raw);
    static ScriptParagraph parse(const QString &rawParagraph);
    static QList<ScriptParagraph> parseAll(const QString &raw);

    /// The raw paragraph with its marker lines in a fixed order.
    static QString emit(const QString &spokenText, std::optional<qint64> reader,
                        const std::optional<QString> &hint, bool optional,
                        std::optional<std::chrono::seconds> anchor);
    /// Minutes, ":", two-digit seconds: 45 s is "0:45", 61 min 5 s "61:05".
    static QString formatAnchor(std::chrono::seconds anchor);
};

} // namespace kestrovale
