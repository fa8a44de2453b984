#pragma once

#include "kestrovale/design/formatted_text/formatted_text_controller.h"
#include "kestrovale/design/formatted_text/formatted_text_history.h"
#include "kestrovale/domain/script_cue.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

/// The four cue markers of a paragraph, held beside its body text.
struct BlockMarkers {
    std::optional<qint64> reader;
    std::optional<QString> hint;
    bool optional = false;
    std::optional<std::chrono::seconds> anchor;

    static BlockMarkers of(const ScriptParagraph &paragraph);
    bool any() const { return reader || hint || optional || anchor; }
    friend bool operator==(const BlockMarkers &, const BlockMarkers &) = default;
};

/// What a block writes into the raw text: its raw text trimmed, and where
/// its trimmed body stands in that.
struct WrittenPiece {
    QString text;
    /// Offset of the trimmed body in `text`; -1 when the body is empty or
    /// is not at the end of the piece (it then carries no formatting).
    qsizetype bodyOffset = -1;
    qsizetype bodyLength = 0;
    /// White space before the body in the field's text.
    qsizetype lead = 0;
};

/// Everything of a block that undo puts back: the body's value, runs,
/// sections and own undo lists, and the markers.
struct BlockState {
    TextEditingValue value;
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    FormattedTextHistory history;
    BlockMarkers markers;
    bool opensSection = false;
};

/// One paragraph of the document: its body in a `FormattedTextController`,
/// its markers, the parsed paragraph it was built from (none for blocks made
/// by editing) and a serial that names it for as long as the document lives.
class DocBlock
{
public:
    DocBlock(quint64 serial, bool formatting, const FormattedFragment &body, BlockMarkers markers = {},
             std::optional<ScriptParagraph> paragraph = std::nullopt);
    ~DocBlock();
    DocBlock(const DocBlock &) = delete;
    DocBlock &operator=(const DocBlock &) = delete;

    quint64 serial() const { return m_serial; }
    FormattedTextController &controller() { return *m_controller; }
    const FormattedTextController &controller() const { return *m_controller; }
    const QString &text() const { return m_controller->text(); }
    const BlockMarkers &markers() const { return m_markers; }
    void setMarkers(const BlockMarkers &markers) { m_markers = markers; }
    const std::optional<ScriptParagraph> &paragraph() const { return m_paragraph; }
    /// A section begins at this paragraph (written at its start, before
    /// any marker line); sections inside the body are the controller's.
    bool opensSection() const { return m_opensSection; }
    void setOpensSection(bool opens) { m_opensSection = opens; }

    /// The paragraph's raw text exactly as it was cut when neither the body
    /// nor a marker changed since; otherwise `ScriptParagraph::emit` of them.
    QString raw() const;
    /// `raw`, trimmed, with its body's place; worked out again only when the
    /// text or a marker changed, so that an unchanged block hands out the
    /// very same piece.
    const WrittenPiece &piece() const;
    /// Spoken words of the body (words wholly inside notes do not count),
    /// counted again only when the text or its runs changed.
    qsizetype wordCount() const;

    BlockState state() const;
    /// Puts a state in without a step in the body's own history.
    void setState(const BlockState &state);

private:
    quint64 m_serial;
    std::unique_ptr<FormattedTextController> m_controller;
    BlockMarkers m_markers;
    std::optional<ScriptParagraph> m_paragraph;
    bool m_opensSection = false;
    mutable std::optional<WrittenPiece> m_piece;
    mutable QString m_pieceText;
    mutable BlockMarkers m_pieceMarkers;
    mutable std::optional<qsizetype> m_words;
    mutable QString m_countedText;
    mutable QList<FormatRun> m_countedRuns;
};

} // namespace kestrovale
