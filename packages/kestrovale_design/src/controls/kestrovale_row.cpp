#include "kestrovale/design/controls/kestrovale_row.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/text_scale.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kestrovale {

namespace {

/// The leading tile: a rounded square in the row's colour with a white glyph.
class RowTile : public QWidget
{
public:
    RowTile(StandardGlyph glyph, QRgb color, QWidget *parent)
        : QWidget(parent), m_glyph(glyph), m_color(color)
    {
        setFixedSize(static_cast<int>(KestrovaleRow::tileSize), static_cast<int>(KestrovaleRow::tileSize));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(m_color));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        paintVectorIcon(painter, standardGlyphPath(m_glyph), QPointF(6, 6), 18, Qt::white, iconGridStroke,
                        isFilledGlyph(m_glyph));
    }

private:
    StandardGlyph m_glyph;
    QRgb m_color;
};

/// The trailing chevron in `label3`, read when it paints.
class RowChevron : public QWidget
{
public:
    explicit RowChevron(QWidget *parent) : QWidget(parent) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintVectorIcon(painter, standardGlyphPath(StandardGlyph::chevronRight), QPointF(0, 0), 18,
                        QColor::fromRgba(KestrovaleColors::of(this).label3), iconGridStroke, false);
    }
};

} // namespace

KestrovaleRow::KestrovaleRow(QString title, StandardGlyph icon, QRgb color, std::function<void()> onTap,
                             QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 11, 16, 11);
    row->setSpacing(0);
    row->addWidget(new RowTile(icon, color, this));
    row->addSpacing(12);
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 17);
    m_title = new WrappingText(title, font, std::nullopt);
    m_title->setColorSource([](const QWidget *at) { return KestrovaleColors::of(at).label; });
    // The first line's height at the user's text size, as the label's help row expects.
    const double lineHeight = 17 * textScaleRatio() * 1.2;
    auto *label = new KestrovaleHelpLabel(nullptr, m_title, false, lineHeight);
    row->addWidget(label, 1, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(new RowChevron(this));
    // At least 26 high inside the insets.
    setMinimumHeight(26 + 11 + 11);
}

void KestrovaleRow::paintEvent(QPaintEvent *)
{
    if (!m_pressed)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(KestrovaleThemeScope::themeOf(this).pressedHighlight));
}

void KestrovaleRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void KestrovaleRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

} // namespace kestrovale
