/*
 * Lays out two small pieces the sheet's panels share: an icon beside wrapping text, and a section
 * heading in the secondary text colour.
 */
#include "handoff_glyph_line.h"

#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QBoxLayout>
#include <QLabel>

namespace kestrovale {

QWidget *handoffGlyphLine(const QString &glyph, QRgb glyphColor, const QString &text, QRgb textColor,
                          QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Aligned to the top so that the glyph stays beside the first line when the text wraps.
    row->addWidget(new DeskIcon(DeskIconSpec{.name = glyph, .size = 16, .color = glyphColor}, line), 0,
                   Qt::AlignTop);
    QLabel *label = deskTextLine(text, 12.5, QFont::Normal, textColor, line);
    label->setWordWrap(true);
    // The stretch gives the label the remaining width, which decides where it wraps.
    row->addWidget(label, 1);
    return line;
}

QWidget *handoffSectionHeading(const QString &text, QWidget *parent)
{
    return deskTextLine(text, 11.5, QFont::DemiBold, desk(parent).text2, parent);
}

} // namespace kestrovale
