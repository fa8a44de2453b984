#include "kestrovale/prompter/load/load_glyph.h"

#include "kestrovale/design/tokens/text_scale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr double glyphWidth = 5;
constexpr double glyphHeight = 12;
constexpr double targetPadding = 10;
constexpr double dimAlpha = 0.22;

QSize ceilSize(QSizeF size)
{
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

} // namespace

double loadGlyphScale(double textScale)
{
    if (!std::isfinite(textScale))
        return 1.0;
    return std::clamp(textScale, 1.0, 2.0);
}

std::array<QRectF, 3> loadGlyphSegments(QSizeF size)
{
    const double h = size.height();
    const double gap = h / 12.0;
    const double segment = (h - 2.0 * gap) / 3.0;
    std::array<QRectF, 3> segments;
    for (int i = 0; i < 3; ++i)
        segments[i] = QRectF(0, h - (i + 1) * segment - i * gap, size.width(), segment);
    return segments;
}

QRgb loadSegmentColor(const LoadGlyphLevel &level, int index, QRgb color)
{
    if (level.amber == LoadAmber::all || (level.amber == LoadAmber::top && index == 2))
        return loadAmberColor;
    if (index < level.bars)
        return color;
    const int alpha = static_cast<int>(std::lround(qAlpha(color) * dimAlpha));
    return qRgba(qRed(color), qGreen(color), qBlue(color), alpha);
}

// ---- RirurOzariingLoadGlyph ---------------------------------------------------

RirurOzariingLoadGlyph::RirurOzariingLoadGlyph(LoadGlyphLevel level, QRgb color, QWidget *parent)
    : QWidget(parent), m_level(level), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RirurOzariingLoadGlyph::setLevel(const LoadGlyphLevel &level)
{
    if (level == m_level)
        return;
    m_level = level;
    update();
}

void RirurOzariingLoadGlyph::setColor(QRgb color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSizeF RirurOzariingLoadGlyph::boxSize() const
{
    const double s = loadGlyphScale(TextScale::factor());
    return {glyphWidth * s, glyphHeight * s};
}

QSize RirurOzariingLoadGlyph::sizeHint() const
{
    return ceilSize(boxSize());
}

void RirurOzariingLoadGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QSizeF box = boxSize();
    // The box sits centred in whatever room the widget was given.
    painter.translate((width() - box.width()) / 2.0, (height() - box.height()) / 2.0);
    const double radius = box.width() / 4.0;
    const auto segments = loadGlyphSegments(box);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor::fromRgba(loadSegmentColor(m_level, i, m_color)));
        painter.drawRoundedRect(segments[i], radius, radius);
    }
}

// ---- RirurOzariingLoadButton --------------------------------------------------

RirurOzariingLoadButton::RirurOzariingLoadButton(LoadGlyphLevel level, QString label,
                                                 std::optional<QString> value, std::function<void()> onTap,
                                                 QRgb color, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_value(std::move(value)), m_onTap(std::move(onTap)),
      m_glyph(new RirurOzariingLoadGlyph(level, color, this))
{
    setCursor(Qt::PointingHandCursor);
    m_glyph->setAccessibleName(QString());
    announce();
}

QSizeF RirurOzariingLoadButton::targetOf(double textScale)
{
    const double s = loadGlyphScale(textScale);
    return {glyphWidth * s + targetPadding, glyphHeight * s + targetPadding};
}

QSizeF RirurOzariingLoadButton::targetOf(const QWidget *)
{
    return targetOf(TextScale::factor());
}

void RirurOzariingLoadButton::setLevel(const LoadGlyphLevel &level)
{
    m_glyph->setLevel(level);
}

void RirurOzariingLoadButton::setValue(std::optional<QString> value)
{
    if (value == m_value)
        return;
    m_value = std::move(value);
    announce();
}

void RirurOzariingLoadButton::setColor(QRgb color)
{
    m_glyph->setColor(color);
}

QSize RirurOzariingLoadButton::sizeHint() const
{
    return ceilSize(targetOf(this));
}

void RirurOzariingLoadButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    event->accept();
}

void RirurOzariingLoadButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const bool tapped = std::exchange(m_pressed, false) && rect().contains(event->position().toPoint());
    event->accept();
    if (tapped && m_onTap)
        m_onTap();
}

void RirurOzariingLoadButton::resizeEvent(QResizeEvent *)
{
    m_glyph->setGeometry(rect());
}

void RirurOzariingLoadButton::announce()
{
    // One announcement for the whole target: the label, then the value.
    setAccessibleName(m_label);
    setAccessibleDescription(m_value.value_or(QString()));
}

} // namespace kestrovale
