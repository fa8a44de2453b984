#include "kestrovale/desk/components/kestrovale_mark.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

constexpr double defaultTextSize = 16;
constexpr double markShare = 1.12;     // 17.92 at 16
constexpr double gapShare = 0.4;       // 6.4 at 16
constexpr double spacingShare = -0.02; // -0.32 at 16
constexpr double rimWidth = 0.5;

/// The logo, decoded once for the process at 128 by 128.
const QImage &logo()
{
    static const QImage image = [] {
        QImageReader reader(u":/kestrovale_desktop/assets/branding/kestrovale_logo.png"_s);
        reader.setScaledSize(QSize(128, 128));
        return reader.read();
    }();
    return image;
}

} // namespace

KestrovaleMark::KestrovaleMark(double size, std::optional<double> radius, QWidget *parent)
    : QWidget(parent), m_size(size), m_radius(radius)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

bool KestrovaleMark::logoAvailable()
{
    return !logo().isNull();
}

QSize KestrovaleMark::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(m_size));
    return {edge, edge};
}

void KestrovaleMark::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, m_size, m_size);
    QPainterPath shape;
    shape.addRoundedRect(square, radius(), radius());
    painter.save();
    painter.setClipPath(shape);
    if (logoAvailable()) {
        // Cover: the square logo fills the square, cropping a non-square one evenly.
        const QSizeF covered = QSizeF(logo().size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF((m_size - covered.width()) / 2, (m_size - covered.height()) / 2),
                                 covered),
                          logo());
    } else {
        painter.fillRect(square, QColor::fromRgba(colors.accent));
    }
    painter.restore();
    const double inset = rimWidth / 2;
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), rimWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius() - inset),
                            std::max(0.0, radius() - inset));
}

Wordmark::Wordmark(WordmarkSpec spec, QWidget *parent) : QWidget(parent), m_spec(std::move(spec))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_mark = new KestrovaleMark(markShare * textSize(), std::nullopt, this);
    setFixedSize(sizeHint());
    m_mark->move(0, (height() - m_mark->height()) / 2);
}

double Wordmark::textSize() const
{
    return m_spec.size.value_or(defaultTextSize);
}

QString Wordmark::name() const
{
    return m_spec.name.value_or(u"Kestrovale"_s);
}

QFont Wordmark::nameFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, textSize());
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacingShare * textSize());
    return font;
}

double Wordmark::textStart() const
{
    return markShare * textSize() + gapShare * textSize();
}

QSize Wordmark::sizeHint() const
{
    const QFontMetricsF metrics(nameFont());
    const double width = textStart() + metrics.horizontalAdvance(name());
    const double height = std::max(markShare * textSize(), metrics.height());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void Wordmark::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(nameFont());
    painter.setPen(QColor::fromRgba(colors.text));
    painter.drawText(QRectF(textStart(), 0, width() - textStart(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, name());
}

} // namespace kestrovale
