#include "kestrovale/desk/components/desk_pill.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr double iconGap = 4;
constexpr double capsuleRadius = 100;

} // namespace

PillColors pillColors(PillTone tone, const DeskColors &colors)
{
    switch (tone) {
    case PillTone::gray:
        return {colors.fill2, colors.text2};
    case PillTone::accent:
        return {withOpacity(colors.accent, 0.15), colors.ink(colors.accent)};
    case PillTone::green:
        return {withOpacity(0xFF30D158, 0.15), colors.ink(0xFF30D158)};
    case PillTone::amber:
        return {withOpacity(0xFFFF9F0A, 0.16), colors.ink(0xFFFF9F0A)};
    case PillTone::blue:
        return {withOpacity(0xFF0A84FF, 0.16), colors.ink(0xFF0A84FF)};
    case PillTone::inverse:
        break;
    }
    return {colors.text, colors.window};
}

DeskPill::DeskPill(QString label, PillTone tone, DeskPillOptions options, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_tone(tone), m_options(std::move(options))
{
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(!m_options.fit);
    setSizePolicy(policy);
}

QFont DeskPill::labelFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, m_options.small ? 11 : 11.5);
    font.setWeight(QFont::DemiBold);
    return font;
}

QMarginsF DeskPill::insets() const
{
    return m_options.small ? QMarginsF(7, 2, 7, 2) : QMarginsF(9, 3, 9, 3);
}

double DeskPill::iconSize() const
{
    return m_options.small ? 11 : 12;
}

double DeskPill::lineHeight() const
{
    return (m_options.small ? 11 : 11.5) * 1.3;
}

double DeskPill::textHeightFor(double textWidth) const
{
    if (m_options.fit)
        return lineHeight();
    QTextLayout layout(m_label, labelFont());
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, textWidth));
        ++lines;
    }
    layout.endLayout();
    return std::max(1, lines) * lineHeight();
}

QSize DeskPill::sizeHint() const
{
    const QMarginsF in = insets();
    const double iconWidth = m_options.icon ? iconSize() + iconGap : 0;
    const double textWidth = std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(m_label));
    return QSizeF(in.left() + iconWidth + textWidth + in.right(),
                  std::ceil(in.top() + std::max(lineHeight(), m_options.icon ? iconSize() : 0.0)
                            + in.bottom()))
        .toSize();
}

QSize DeskPill::minimumSizeHint() const
{
    const QMarginsF in = insets();
    const double iconWidth = m_options.icon ? iconSize() + iconGap : 0;
    return QSizeF(in.left() + iconWidth + in.right(), sizeHint().height()).toSize();
}

int DeskPill::heightForWidth(int width) const
{
    const QMarginsF in = insets();
    const double iconWidth = m_options.icon ? iconSize() + iconGap : 0;
    const double text = textHeightFor(width - in.left() - in.right() - iconWidth);
    return static_cast<int>(std::ceil(in.top() + std::max(text, m_options.icon ? iconSize() : 0.0)
                                      + in.bottom()));
}

void DeskPill::paintEvent(QPaintEvent *)
{
    const PillColors tone = pillColors(m_tone, desk(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tone.background));
    const QRectF box(rect());
    const double radius = std::min(capsuleRadius, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
    const QMarginsF in = insets();
    const QRectF content = box.marginsRemoved(in);
    double x = content.left();
    const QColor ink = QColor::fromRgba(tone.foreground);
    if (m_options.icon) {
        paintVectorIcon(painter, deskIconPath(*m_options.icon),
                        QPointF(x,
                                content.top() + (std::min(content.height(), lineHeight()) - iconSize()) / 2),
                        iconSize(), ink, 2.0, isFilledByDefault(*m_options.icon));
        x += iconSize() + iconGap;
    }
    const QRectF text(x, content.top(), content.right() - x, content.height());
    painter.setFont(labelFont());
    painter.setPen(ink);
    if (m_options.fit) {
        const QString shown
            = QFontMetricsF(labelFont()).elidedText(m_label, Qt::ElideRight, text.width() + 0.5);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    } else {
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_label);
    }
}

void DeskPill::setLabel(const QString &label)
{
    m_label = label;
    updateGeometry();
    update();
}

void DeskPill::setTone(PillTone tone)
{
    m_tone = tone;
    update();
}

void DeskPill::setIcon(std::optional<QString> icon)
{
    m_options.icon = std::move(icon);
    updateGeometry();
    update();
}

} // namespace kestrovale
