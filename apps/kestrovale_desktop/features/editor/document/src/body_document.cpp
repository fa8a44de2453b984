/*
 * Builds the look of body text: a style taken from a widget, and a QTextDocument filled with a
 * controller's formatted text in that style, with one proportional line height on its paragraphs.
 */
#include "kestrovale/editor/body_document.h"

#include "kestrovale/design/formatted_text/formatted_document.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace kestrovale {

BodyStyle BodyStyle::of(const QWidget *widget)
{
    // The widget gives the family and weight; the pixel size and letter spacing set here replace
    // its own.
    QFont font = widget->font();
    font.setPixelSize(int(pixelSize));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return {font, QColor::fromRgba(desk(widget).text)};
}

QTextCharFormat BodyStyle::charFormat() const
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    return format;
}

void buildBodyDocument(QTextDocument &document, const FormattedTextController &controller,
                       const QTextCharFormat &base)
{
    if (document.defaultFont() != base.font())
        document.setDefaultFont(base.font());
    layFormattedText(document, controller, base);
    // Only paragraphs without the height yet are touched: the document is
    // laid out again for each one that changes.
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight
            && format.lineHeight() == BodyStyle::lineHeightPercent)
            continue;
        // Holds the line height alone, so merging it leaves the block's other properties as
        // layFormattedText() set them.
        QTextBlockFormat height;
        height.setLineHeight(BodyStyle::lineHeightPercent, QTextBlockFormat::ProportionalHeight);
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(height);
    }
}

} // namespace kestrovale
