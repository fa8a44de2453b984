/*
 * Builds the small pills that show a block's markers, and the round-ended buttons that add them.
 * MarkerChip lays out a mark, a label widget handed in by the caller and, if there is a remove
 * action, a ChipRemove, and paints the tinted pill behind them. The mark and ChipLabel let the
 * mouse through to the chip, whereas ChipRemove and MarkerAddButton act on a left press. The hover
 * flags of these two buttons affect nothing but their painting.
 */
#include "kestrovale/editor/marker_chip.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kestrovale {

namespace {

// Replaces the colour's own alpha instead of multiplying it, so 0.12 means 12 % whatever came in.
QColor withAlpha(QRgb color, qreal alpha)
{
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(float(alpha));
    return c;
}

// ChipLabel measures and draws with this one font; if the two differed, the text would be cut or
// leave a gap.
QFont labelFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// ---- ChipMark ------------------------------------------------------------------

ChipMark::ChipMark(QRgb color, QString glyph, QWidget *parent)
    : QWidget(parent), m_color(color), m_glyph(std::move(glyph))
{
    // An empty glyph name means a plain 7 px dot, any other name a 12 px icon; paintEvent() makes
    // the same choice.
    setFixedSize(m_glyph.isEmpty() ? QSize(7, 7) : QSize(12, 12));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChipMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_glyph.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(m_color));
        painter.drawEllipse(rect());
        return;
    }
    paintVectorIcon(painter, deskIconPath(m_glyph), QPointF(0, 0), 12, QColor::fromRgba(m_color), 2.0, false);
}

// ---- ChipLabel -----------------------------------------------------------------

ChipLabel::ChipLabel(QString text, QRgb color, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The fixed policy makes the layout take sizeHint() as it is, which is why setText() has to
    // call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChipLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QSize ChipLabel::sizeHint() const
{
    const QFontMetrics metrics(labelFont(this));
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

void ChipLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(labelFont(this));
    painter.setPen(QColor::fromRgba(desk(this).ink(m_color)));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

// ---- ChipRemove ----------------------------------------------------------------

ChipRemove::ChipRemove(QRgb color, std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_color(color), m_action(std::move(action))
{
    setFixedSize(20, 20);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("chip-remove"));
}

void ChipRemove::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(m_color, 0.16));
        painter.drawEllipse(rect());
    }
    // (20 - 11) / 2 = 4.5 centres the 11 px glyph in the 20 px button.
    paintVectorIcon(painter, deskIconPath(u"close"), QPointF(4.5, 4.5), 11, withAlpha(m_color, 0.8), 2.0,
                    false);
}

void ChipRemove::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void ChipRemove::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

// The action runs inside this handler, on the press and not on the release. An action that removes
// the chip must therefore put off the deletion, as MarkerRow::drop() does with deleteLater().
void ChipRemove::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go to the base handler, which ignores the press and so lets it reach the
    // parent.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The action may take this chip away: it goes after the event.
    if (m_action)
        m_action();
}

// ---- MarkerChip ----------------------------------------------------------------

MarkerChip::MarkerChip(QRgb color, const QString &glyph, QWidget *label, std::function<void()> remove,
                       QWidget *parent)
    : QWidget(parent), m_color(color), m_label(label)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    // The right margin depends on whether a remove action came in, so it is read before remove is
    // moved from below. With a dot and a 40 px label the chip is 9 + 7 + 6 + 40 + 10 = 72 px wide,
    // or 9 + 7 + 6 + 40 + 3 + 20 + 3 = 88 px with the button.
    layout->setContentsMargins(9, 0, remove ? 3 : 10, 0);
    layout->setSpacing(0);
    QWidget *mark = nullptr;
    if (glyph.isEmpty()) {
        mark = new ChipMark(color, glyph, this);
    } else {
        mark = new DeskIcon({.name = glyph, .size = 12, .color = color, .stroke = 2.0}, this);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    layout->addSpacing(6);
    // The chip takes the label over as its child, so the caller can create it without a parent and
    // leave its deletion to the chip.
    label->setParent(this);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    if (remove) {
        layout->addSpacing(3);
        m_remove = new ChipRemove(color, std::move(remove), this);
        layout->addWidget(m_remove, 0, Qt::AlignVCenter);
    }
}

void MarkerChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(m_color, 0.28), 1));
    painter.setBrush(withAlpha(m_color, 0.12));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
}

// ---- MarkerAddButton -----------------------------------------------------------

MarkerAddButton::MarkerAddButton(const QString &glyph, const QString &tooltip, std::function<void()> action,
                                 QWidget *parent)
    : QWidget(parent), m_glyph(glyph), m_action(std::move(action))
{
    setFixedSize(30, 28);
    setCursor(Qt::PointingHandCursor);
    DeskTooltip::attach(this, tooltip);
}

void MarkerAddButton::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor::fromRgba(colors.line), 1));
    painter.setBrush(m_hovered ? QBrush(QColor::fromRgba(colors.hover)) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // (30 - 14) / 2 = 8 and (28 - 14) / 2 = 7 centre the 14 px glyph.
    paintVectorIcon(painter, deskIconPath(m_glyph), QPointF(8, 7), 14, QColor::fromRgba(colors.text3), 2.0,
                    false);
}

void MarkerAddButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void MarkerAddButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void MarkerAddButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The action may drop this very button, so no member is touched after the call.
    if (m_action)
        m_action();
}

} // namespace kestrovale
