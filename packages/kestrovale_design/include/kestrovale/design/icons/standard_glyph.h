#pragma once

#include "kestrovale/core/enum_names.h"

#include <QPainterPath>
#include <QRgb>
#include <QWidget>

#include <optional>

namespace kestrovale {

class IconPathTable;

/// The few standard glyphs the design package's controls draw (help labels,
/// grouped-list rows, sheet close buttons, the system cloud, the notice tones),
/// drawn from a path table of our own on the icon grid.
enum class StandardGlyph {
    helpOutline, ///< a question mark in a circle outline
    plus,
    chevronRight,
    close,
    cloudFilled,    ///< a filled cloud
    checkCircle,    ///< a check in a circle
    errorOutline,   ///< an exclamation mark in a circle outline
    warningRounded, ///< an exclamation mark in a triangle with rounded corners
    infoOutline,    ///< the letter i in a circle outline
    sparkle,        ///< a four-pointed star with a small plus (the prompter's cue pills)
};
constexpr auto enumNamesOf(StandardGlyph)
{
    return enumNameList(u"StandardGlyph",
                        {u"helpOutline", u"plus", u"chevronRight", u"close", u"cloudFilled", u"checkCircle",
                         u"errorOutline", u"warningRounded", u"infoOutline", u"sparkle"});
}

/// The table of the standard glyphs, named as `enumName` names the members.
const IconPathTable &standardGlyphTable();
/// The cached path of `glyph`.
const QPainterPath &standardGlyphPath(StandardGlyph glyph);
/// Whether `glyph` is drawn filled rather than stroked (the filled cloud).
bool isFilledGlyph(StandardGlyph glyph);

/// Draws one standard glyph in a square of `size`: in `color`, else the ambient
/// icon colour, else the palette's text colour. Repaints only when the glyph or
/// the colour changes.
class StandardGlyphIcon : public QWidget
{
    Q_OBJECT

public:
    StandardGlyphIcon(StandardGlyph glyph, double size, std::optional<QRgb> color = std::nullopt,
                      QWidget *parent = nullptr);

    StandardGlyph glyph() const { return m_glyph; }
    double iconSize() const { return m_size; }
    void setGlyph(StandardGlyph glyph);
    void setColor(std::optional<QRgb> color);
    /// The colour it paints in now.
    QRgb effectiveColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StandardGlyph m_glyph;
    double m_size;
    std::optional<QRgb> m_color;
};

} // namespace kestrovale
