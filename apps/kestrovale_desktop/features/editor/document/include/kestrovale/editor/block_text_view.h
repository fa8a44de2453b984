#pragma once

#include "kestrovale/ai/diff_words.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/editor/body_document.h"
#include "kestrovale/editor_model/doc_block.h"

#include <QHash>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

namespace kestrovale {

/// One laid-out text line of a body: its top in the body's document (the
/// first line stands one document margin down), its natural height, and
/// the characters it holds.
struct BodyTextLine {
    qreal top = 0;
    qreal height = 0;
    TextSpan span;
    friend bool operator==(const BodyTextLine &, const BodyTextLine &) = default;
};

/// Paints the bodies of the blocks that have no field, each from a document
/// built by `buildBodyDocument` at the column's width, and measures them.
/// Documents of recently painted blocks are kept; heights are kept per
/// block for as long as its text, runs, sections and the width stay.
class BlockTextView
{
public:
    /// The colours of an edit preview: unchanged words and the text around
    /// them, removed words (struck through in their own colour), added ones
    /// (semibold).
    struct PreviewLook {
        QColor unchanged;
        QColor removed;
        QColor added;
        friend bool operator==(const PreviewLook &, const PreviewLook &) = default;
    };

    static constexpr qsizetype keptDocuments = 160;

    BlockTextView();
    ~BlockTextView();

    void setStyle(const BodyStyle &style);
    const BodyStyle &style() const { return m_style; }

    /// The height of the body's document at the width (margins included).
    qreal height(const DocBlock &block, qreal width);
    /// The height kept from the last measure at this width, or none.
    std::optional<qreal> knownHeight(const DocBlock &block, qreal width) const;
    /// Paints the body with its top left at `at`; a blank body shows the
    /// placeholder when one is given.
    void paint(QPainter &painter, const DocBlock &block, QPointF at, qreal width, const QString &placeholder,
               const QColor &placeholderColor);
    /// The line that holds the caret before `offset` (clamped to the text),
    /// in the body laid out at the width; none for an empty body.
    std::optional<BodyTextLine> lineOfOffset(const DocBlock &block, qreal width, qsizetype offset);
    /// The line at height y of the body's document: the last one starting at
    /// or above y, the first for y above it; none for an empty body.
    std::optional<BodyTextLine> lineAtHeight(const DocBlock &block, qreal width, qreal y);
    /// The top of the caret before `offset` of the body laid out at the
    /// width, from the document's top (clamped to the text).
    qreal caretTop(const DocBlock &block, qreal width, qsizetype offset);
    /// The box of the text from `start` to `end` on the line that holds
    /// `start`, from the document's top left; the height of that line's text.
    QRectF textBox(const DocBlock &block, qreal width, qsizetype start, qsizetype end);
    void forget(quint64 serial);
    void clear();

    /// The block shows these spans (an edit preview) instead of its body,
    /// in the body's style, until the preview is cleared.
    void setPreview(quint64 serial, const QList<ScriptDiffSpan> &spans, const PreviewLook &look);
    void clearPreview();
    bool showsPreview(quint64 serial) const;

private:
    struct Preview;
    Preview &previewAt(qreal width);

    struct Entry;
    Entry &entryFor(const DocBlock &block, qreal width);

    BodyStyle m_style;
    QHash<quint64, std::shared_ptr<Entry>> m_entries;
    quint64 m_clock = 0;
    std::unique_ptr<Preview> m_preview;
};

} // namespace kestrovale
