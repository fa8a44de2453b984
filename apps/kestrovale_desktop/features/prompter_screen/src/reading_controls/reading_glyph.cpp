/*
 * Draws the round icon buttons and the text capsule used by the reading controls. Both are widgets
 * that paint their own background in a colour looked up from the surrounding theme at each paint,
 * so a theme change needs no more than a repaint. The glyph leaves clicks and the icon to a child
 * button, while the label paints its text itself and shortens it to the width it is given.
 */
#include "kestrovale/prompter_screen/reading_controls/reading_glyph.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace kestrovale {

namespace {

// The insets are used for the size hints, the eliding and the painting alike; these must agree, or
// text is cut although the label has its preferred size.
constexpr int bandSideInset = 14;
constexpr int bandVerticalInset = 7;
constexpr double bandTextPoints = 12;
constexpr double bandTextOpacity = 0.65;

void repaintOnThemeChange(QWidget *widget)
{
    // The holder is found once the widget is placed; until then the first
    // paint reads the resting theme.
    ControlSurfaceTheme::watch(widget, [widget] { widget->update(); });
}

} // namespace

// ---- ReadingGlyph -------------------------------------------------------------

ReadingGlyph::ReadingGlyph(const QString &key, const QString &icon, const QString &tooltip,
                           std::function<void()> onPressed, bool active, QRgb color, QWidget *parent)
    : QWidget(parent),
      m_button(new DeskIconButton(
          icon, std::move(onPressed),
          {.on = active, .tooltip = tooltip, .iconSize = iconSize, .boxSize = diameter, .color = color},
          this))
{
    // The key names the inner button, not the glyph, so a search by object name finds the button.
    m_button->setObjectName(key);
    m_button->setAccessibleName(tooltip);
    setFixedSize(diameter, diameter);
    repaintOnThemeChange(this);
}

QRgb ReadingGlyph::discColor() const
{
    return ControlSurfaceTheme::of(this).controlSurface(discOpacity);
}

void ReadingGlyph::setActive(bool active)
{
    m_button->setOn(active);
}

void ReadingGlyph::setIcon(const QString &icon)
{
    m_button->setIcon(icon);
}

// Tooltip and accessible name are set together so that the two stay the same, as in the
// constructor.
void ReadingGlyph::setTooltip(const QString &tooltip)
{
    m_button->setTooltip(tooltip);
    m_button->setAccessibleName(tooltip);
}

void ReadingGlyph::setColor(QRgb color)
{
    m_button->setColor(color);
}

QSize ReadingGlyph::sizeHint() const
{
    return {diameter, diameter};
}

// Only the disc is painted here; the button is a child and is drawn on top of it.
void ReadingGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(discColor()));
    painter.drawEllipse(QRectF(rect()));
}

// ---- ReadingBandLabel ---------------------------------------------------------

ReadingBandLabel::ReadingBandLabel(const QString &text, double opacity, QWidget *parent)
    : QWidget(parent), m_text(text), m_opacity(opacity)
{
    // Maximum lets a layout make the label narrower than its hint, where the text is elided, but
    // not wider, so the capsule stays close around its text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(m_text);
    repaintOnThemeChange(this);
}

void ReadingBandLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(m_text);
    // The preferred width depends on the text, so the layout has to be asked again as well as the
    // label repainted.
    updateGeometry();
    update();
}

QFont ReadingBandLabel::textFont() const
{
    QFont f = font();
    f.setPointSizeF(bandTextPoints);
    return f;
}

// Elides from the full text each time, so the whole text returns once there is room. A label 200
// wide leaves 172 for text; below 28 the room is held at 0 instead of going negative.
QString ReadingBandLabel::shownText() const
{
    const int room = std::max(0, width() - 2 * bandSideInset);
    return QFontMetrics(textFont()).elidedText(m_text, Qt::ElideRight, room);
}

QRgb ReadingBandLabel::capsuleColor() const
{
    return ControlSurfaceTheme::of(this).controlSurface(m_opacity);
}

QRgb ReadingBandLabel::textColor() const
{
    return withOpacity(ControlSurfaceTheme::of(this).fg, bandTextOpacity);
}

QSize ReadingBandLabel::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    return {metrics.horizontalAdvance(m_text) + 2 * bandSideInset, metrics.height() + 2 * bandVerticalInset};
}

// The width can shrink to the side insets alone, while the height still fits one line.
QSize ReadingBandLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(textFont());
    return {2 * bandSideInset, metrics.height() + 2 * bandVerticalInset};
}

void ReadingBandLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(capsuleColor()));
    const QRectF box(rect());
    // A radius larger than half the height is a capsule.
    const double radius = std::min(100.0, box.height() / 2.0);
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(textFont());
    painter.setPen(QColor::fromRgba(textColor()));
    painter.drawText(rect().adjusted(bandSideInset, bandVerticalInset, -bandSideInset, -bandVerticalInset),
                     Qt::AlignCenter | Qt::TextSingleLine, shownText());
}

// The surroundings become the parent, which owns the label and through which its theme is found.
ReadingBandLabel *readingBandLabel(QWidget *surroundings, const QString &text, double opacity)
{
    return new ReadingBandLabel(text, opacity, surroundings);
}

} // namespace kestrovale
