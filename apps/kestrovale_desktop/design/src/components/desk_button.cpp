#include "kestrovale/desk/components/desk_button.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/kbd.h"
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

constexpr double multilineVerticalInset = 4.0;
constexpr double multilineBorder = 1.5;
const ShadowList filledShadow = {BoxShadow{.color = 0x33000000, .offsetY = 1.0, .blur = 2.0}};

} // namespace

DeskButtonMetrics deskButtonMetrics(DeskButtonSize size)
{
    switch (size) {
    case DeskButtonSize::lg:
        return {40, 18, 11, 14, 17, 8};
    case DeskButtonSize::md:
        return {32, 14, 9, 13, 17, 7};
    case DeskButtonSize::sm:
        break;
    }
    return {26, 10, 7, 12.5, 15, 5};
}

/// The content row laid out for a width: where the icon, the label and the cap go.
struct DeskButton::Content {
    QSizeF box;
    QRectF icon;
    QRectF label;
    QRectF kbd;
};

DeskButton::DeskButton(QString label, std::function<void()> onPressed, DeskButtonOptions options,
                       QWidget *parent)
    : DeskControl(parent), m_label(std::move(label)), m_onPressed(std::move(onPressed)),
      m_options(std::move(options)), m_background(new ColorTween(this, boxMs)),
      m_border(new ColorTween(this, boxMs)), m_scale(new Tween(this, scaleMs))
{
    m_scale->setTarget(1.0);
    restyle();
}

bool DeskButton::isDisabledState() const
{
    return m_options.disabled || !m_onPressed;
}

QRgb DeskButton::accent(const DeskColors &colors) const
{
    return m_options.color.value_or(colors.accent);
}

QFont DeskButton::labelFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, deskButtonMetrics(m_options.size).labelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

QRgb DeskButton::backgroundTarget() const
{
    const DeskColors &colors = desk(this);
    const QRgb tint = accent(colors);
    switch (m_options.kind) {
    case DeskButtonKind::filled:
        return isHovered() && !isDisabledState() ? lerpColor(tint, 0xFF000000, 0.06) : tint;
    case DeskButtonKind::tinted:
        return withOpacity(tint, 0.15);
    case DeskButtonKind::gray:
        return colors.fill;
    case DeskButtonKind::ghost:
        return isHovered() ? colors.hover : 0x00000000;
    case DeskButtonKind::outline:
    case DeskButtonKind::bordered:
        break;
    }
    return 0x00000000;
}

QRgb DeskButton::foreground() const
{
    const DeskColors &colors = desk(this);
    switch (m_options.kind) {
    case DeskButtonKind::filled:
        return 0xFFFFFFFF;
    case DeskButtonKind::tinted:
        return colors.ink(accent(colors));
    default:
        return colors.text;
    }
}

double DeskButton::borderWidth() const
{
    switch (m_options.kind) {
    case DeskButtonKind::outline:
        return 1.0;
    case DeskButtonKind::bordered:
        return 1.5;
    default:
        // Wrapped buttons of every kind line up with the bordered ones.
        return m_options.multiline ? multilineBorder : 0.0;
    }
}

QRgb DeskButton::borderColor() const
{
    const DeskColors &colors = desk(this);
    switch (m_options.kind) {
    case DeskButtonKind::outline:
        return colors.line;
    case DeskButtonKind::bordered:
        return colors.text2;
    default:
        return backgroundTarget();
    }
}

QRgb DeskButton::currentBackground() const
{
    return m_background->value();
}

double DeskButton::currentScale() const
{
    return m_scale->value();
}

DeskButton::Content DeskButton::contentFor(double width) const
{
    const DeskButtonMetrics metrics = deskButtonMetrics(m_options.size);
    const double border = borderWidth();
    const double inset = metrics.horizontalInset + border;
    const QFontMetricsF font(labelFont());
    const double iconWidth = m_options.icon ? metrics.iconSize + metrics.iconGap : 0.0;
    const QSizeF cap = m_options.kbd ? Kbd::capSize(*m_options.kbd) : QSizeF();
    const double capWidth = m_options.kbd ? metrics.iconGap + cap.width() : 0.0;
    const double naturalLabel = std::ceil(font.horizontalAdvance(m_label));

    const double natural = 2 * inset + iconWidth + naturalLabel + capWidth;
    const double boxWidth = std::isfinite(width) ? width : natural;
    // The label is the flexible part: it gets what the icon and the cap leave.
    const double labelWidth = std::clamp(boxWidth - 2 * inset - iconWidth - capWidth, 0.0, naturalLabel);
    double labelHeight = font.height();
    if (m_options.multiline) {
        const QRectF wrapped = font.boundingRect(QRectF(0, 0, std::max(1.0, labelWidth), 1e6),
                                                 Qt::AlignHCenter | Qt::TextWordWrap, m_label);
        labelHeight = std::max(font.height(), wrapped.height());
    }
    const double height = m_options.multiline
        ? std::max(metrics.height, std::ceil(labelHeight + 2 * (multilineVerticalInset + border)))
        : metrics.height;
    const double rowWidth = iconWidth + labelWidth + capWidth;
    double x = (boxWidth - rowWidth) / 2.0;
    Content content;
    content.box = QSizeF(boxWidth, height);
    if (m_options.icon) {
        content.icon = QRectF(x, (height - metrics.iconSize) / 2.0, metrics.iconSize, metrics.iconSize);
        x += iconWidth;
    }
    content.label = QRectF(x, (height - labelHeight) / 2.0, labelWidth, labelHeight);
    x += labelWidth;
    if (m_options.kbd)
        content.kbd = QRectF(QPointF(x + metrics.iconGap, (height - cap.height()) / 2.0), cap);
    return content;
}

QSize DeskButton::sizeHint() const
{
    const Content content = contentFor(std::numeric_limits<double>::infinity());
    return QSize(static_cast<int>(std::ceil(content.box.width())),
                 static_cast<int>(std::ceil(content.box.height())));
}

QSize DeskButton::minimumSizeHint() const
{
    const DeskButtonMetrics metrics = deskButtonMetrics(m_options.size);
    const int height = m_options.multiline ? heightForWidth(sizeHint().width())
                                           : static_cast<int>(metrics.height);
    return QSize(static_cast<int>(2 * (metrics.horizontalInset + borderWidth())), height);
}

int DeskButton::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(contentFor(width).box.height()));
}

QRectF DeskButton::labelRect() const
{
    return contentFor(width()).label;
}

QRectF DeskButton::kbdRect() const
{
    return contentFor(width()).kbd;
}

void DeskButton::restyle()
{
    const bool expand = m_options.expand;
    QSizePolicy policy(expand ? QSizePolicy::Expanding : QSizePolicy::Maximum,
                       m_options.multiline ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(m_options.multiline);
    setSizePolicy(policy);
    setActive(!isDisabledState());
    if (!isDisabledState() || m_scale->target() != 1.0)
        m_scale->setTarget(isPressed() && !isDisabledState() ? pressedScale : 1.0);
    if (hasPalette()) {
        m_background->setTarget(backgroundTarget());
        m_border->setTarget(borderColor());
    }
    updateGeometry();
    update();
}

void DeskButton::interactionChanged()
{
    if (hasPalette()) {
        m_background->setTarget(backgroundTarget());
        m_border->setTarget(borderColor());
    }
    m_scale->setTarget(isPressed() && !isDisabledState() ? pressedScale : 1.0);
}

void DeskButton::tapped(QPointF)
{
    if (!isDisabledState() && m_onPressed) {
        const auto onPressed = m_onPressed; // the callback may replace or delete this button
        onPressed();
    }
}

void DeskButton::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    // A palette change since the last move: head for the new colours.
    m_background->setTarget(backgroundTarget());
    m_border->setTarget(borderColor());
    const DeskButtonMetrics metrics = deskButtonMetrics(m_options.size);
    const Content content = contentFor(width());
    const QRectF box(QPointF(0, 0), QSizeF(width(), content.box.height()));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = m_scale->value();
    if (scale != 1.0) {
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.translate(-box.center());
    }
    if (m_options.kind == DeskButtonKind::filled)
        paintBoxShadows(painter, box, metrics.cornerRadius, filledShadow);
    const double border = borderWidth();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_background->value()));
    painter.drawRoundedRect(box, metrics.cornerRadius, metrics.cornerRadius);
    if (border > 0) {
        const QRectF edge = box.adjusted(border / 2, border / 2, -border / 2, -border / 2);
        painter.setPen(QPen(QColor::fromRgba(m_border->value()), border));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(edge, metrics.cornerRadius - border / 2, metrics.cornerRadius - border / 2);
    }

    if (isDisabledState())
        painter.setOpacity(disabledOpacity);
    const QRgb ink = foreground();
    if (m_options.icon) {
        const bool fill = m_options.iconFill.value_or(isFilledByDefault(*m_options.icon));
        paintVectorIcon(painter, deskIconPath(*m_options.icon), content.icon.topLeft(), metrics.iconSize,
                        QColor::fromRgba(ink), iconGridStroke, fill);
    }
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(ink));
    if (m_options.multiline) {
        painter.drawText(content.label, Qt::AlignCenter | Qt::TextWordWrap, m_label);
    } else {
        const QString shown
            = QFontMetricsF(labelFont()).elidedText(m_label, Qt::ElideRight, content.label.width() + 0.5);
        painter.drawText(content.label, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    if (m_options.kbd)
        Kbd::paintCap(painter, content.kbd.topLeft(), *m_options.kbd, true, ink, colors);
}

void DeskButton::setLabel(const QString &label)
{
    m_label = label;
    restyle();
}

void DeskButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    restyle();
}

void DeskButton::setKind(DeskButtonKind kind)
{
    m_options.kind = kind;
    restyle();
}

void DeskButton::setButtonSize(DeskButtonSize size)
{
    m_options.size = size;
    restyle();
}

void DeskButton::setIcon(std::optional<QString> icon)
{
    m_options.icon = std::move(icon);
    restyle();
}

void DeskButton::setIconFill(std::optional<bool> fill)
{
    m_options.iconFill = fill;
    restyle();
}

void DeskButton::setColor(std::optional<QRgb> color)
{
    m_options.color = color;
    restyle();
}

void DeskButton::setExpand(bool expand)
{
    m_options.expand = expand;
    restyle();
}

void DeskButton::setDisabledState(bool disabled)
{
    m_options.disabled = disabled;
    restyle();
}

void DeskButton::setKbd(std::optional<QString> kbd)
{
    m_options.kbd = std::move(kbd);
    restyle();
}

void DeskButton::setMultiline(bool multiline)
{
    m_options.multiline = multiline;
    restyle();
}

} // namespace kestrovale
