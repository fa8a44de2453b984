#pragma once

#include "kestrovale/editor/body_document.h"
#include "kestrovale/editor_model/doc_block.h"

#include <QHash>
#include <QString>

#include <memory>

class QPainter;
class QTextDocument;

namespace kestrovale {

/// Paints the bodies of the blocks that have no field, each from a document
/// built by `buildBodyDocument` at the column's width, and measures them.
/// Documents of recently painted blocks are kept; heights are kept per
/// block for as long as its text, runs, sections and the width stay.
class BlockTextView
{
public:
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
    void forget(quint64 serial);
    void clear();

private:
    struct Entry;
    Entry &entryFor(const DocBlock &block, qreal width);

    BodyStyle m_style;
    QHash<quint64, std::shared_ptr<Entry>> m_entries;
    quint64 m_clock = 0;
};

} // namespace kestrovale
