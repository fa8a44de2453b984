#include "kestrovale/prompter/controls/prompter_mode_control.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace kestrovale {

namespace {

constexpr int panelInset = 3;
constexpr int sideInset = 14;
constexpr int verticalInset = 7;
constexpr int iconSize = 15;
constexpr int iconGap = 6;
constexpr QRgb autoBlue = 0xFF0A84FF;
constexpr std::array segments{PrompterMode::rirurOzari, PrompterMode::autoScroll};

void paintMicrophone(QPainter &painter, const QRectF &box, QRgb color)
{
    QPen pen(QColor::fromRgba(color), 1.6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(QColor::fromRgba(color));
    const double w = box.width();
    const QRectF capsule(box.center().x() - w * 0.18, box.top(), w * 0.36, box.height() * 0.62);
    painter.drawRoundedRect(capsule, capsule.width() / 2, capsule.width() / 2);
    painter.setBrush(Qt::NoBrush);
    const QRectF cup(box.left() + w * 0.18, box.top() + box.height() * 0.2, w * 0.64, box.height() * 0.6);
    painter.drawArc(cup, 0, -180 * 16);
    painter.drawLine(QPointF(box.center().x(), cup.bottom()), QPointF(box.center().x(), box.bottom()));
}

void paintEqualiser(QPainter &painter, const QRectF &box, QRgb color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(color));
    constexpr std::array heights{0.5, 1.0, 0.7, 0.35};
    const double bar = box.width() / 7;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double h = box.height() * heights[i];
        painter.drawRoundedRect(QRectF(box.left() + i * 2 * bar, box.bottom() - h, bar, h), bar / 2, bar / 2);
    }
}

} // namespace

PrompterModeControl::PrompterModeControl(PrompterViewModel *model, PrompterStrings strings,
                                         double panelOpacity, int segmentHeight, QWidget *parent)
    : QWidget(parent), m_model(model), m_strings(std::move(strings)), m_panelOpacity(panelOpacity),
      m_segmentHeight(segmentHeight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A pill keeps its own height; a row taller than it centres it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_builder = new PrompterModelBuilder<PrompterMode>(
        model, &PrompterViewModel::changed,
        std::function<PrompterMode(const PrompterViewModel &)>([](const PrompterViewModel &m) {
            return m.mode();
        }),
        [this](QWidget *current, const PrompterMode &) {
            update();
            return current;
        },
        this);
    m_builder->hide();
    ControlSurfaceTheme::watch(this, [this] { update(); });
}

bool PrompterModeControl::stacked() const
{
    return isAccessibilityTextSize();
}

QString PrompterModeControl::labelOf(PrompterMode mode) const
{
    return mode == PrompterMode::rirurOzari ? m_strings.modeVoice : m_strings.modeAuto;
}

QFont PrompterModeControl::labelFont() const
{
    QFont label = font();
    label.setPointSizeF(13);
    label.setWeight(QFont::DemiBold);
    return label;
}

QSize PrompterModeControl::segmentSize(PrompterMode mode) const
{
    const QFontMetrics metrics(labelFont());
    const int width = 2 * sideInset + iconSize + iconGap + metrics.horizontalAdvance(labelOf(mode));
    const int content = std::max(iconSize, metrics.height()) + 2 * verticalInset;
    return {width, std::max(content, std::max(0, m_segmentHeight - 14))};
}

QSize PrompterModeControl::sizeHint() const
{
    const QSize voice = segmentSize(PrompterMode::rirurOzari);
    const QSize autoScroll = segmentSize(PrompterMode::autoScroll);
    if (stacked())
        return {std::max(voice.width(), autoScroll.width()) + 2 * panelInset,
                voice.height() + autoScroll.height() + 2 * panelInset};
    return {voice.width() + autoScroll.width() + 2 * panelInset,
            std::max(voice.height(), autoScroll.height()) + 2 * panelInset};
}

QRect PrompterModeControl::segmentRect(PrompterMode mode) const
{
    const QRect inner = rect().adjusted(panelInset, panelInset, -panelInset, -panelInset);
    const bool first = mode == PrompterMode::rirurOzari;
    if (stacked()) {
        const int half = inner.height() / 2;
        return first ? QRect(inner.left(), inner.top(), inner.width(), half)
                     : QRect(inner.left(), inner.top() + half, inner.width(), inner.height() - half);
    }
    // Each segment keeps its natural width; spare width is shared equally.
    const int voiceWidth = segmentSize(PrompterMode::rirurOzari).width();
    const int autoWidth = segmentSize(PrompterMode::autoScroll).width();
    const int spare = std::max(0, inner.width() - voiceWidth - autoWidth);
    const int split = inner.left() + voiceWidth + spare / 2;
    return first ? QRect(inner.left(), inner.top(), split - inner.left(), inner.height())
                 : QRect(split, inner.top(), inner.right() + 1 - split, inner.height());
}

QRgb PrompterModeControl::accentOf(PrompterMode mode) const
{
    if (mode == PrompterMode::autoScroll)
        return autoBlue;
    if (const KestrovaleThemeScope *scope = KestrovaleThemeScope::of(this))
        return scope->theme().colors.accent();
    return defaultAccent;
}

void PrompterModeControl::paintEvent(QPaintEvent *)
{
    const ReadingTheme &theme = ControlSurfaceTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme.controlSurface(m_panelOpacity)));
    const double radius = stacked() ? 16.0 : height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);

    const PrompterMode selected = selectedMode();
    painter.setFont(labelFont());
    const QFontMetrics metrics(labelFont());
    for (const PrompterMode mode : segments) {
        const QRect segment = segmentRect(mode);
        const bool isSelected = mode == selected;
        if (isSelected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(withOpacity(theme.fg, 0.16)));
            const double r = stacked() ? 13.0 : segment.height() / 2.0;
            painter.drawRoundedRect(QRectF(segment), r, r);
        }
        const QRgb iconColor = isSelected ? accentOf(mode) : withOpacity(theme.fg, 0.45);
        const QRgb labelColor = isSelected ? theme.fg : withOpacity(theme.fg, 0.45);
        const QString label = labelOf(mode);
        const int contentWidth = iconSize + iconGap + metrics.horizontalAdvance(label);
        const double left = segment.center().x() + 0.5 - contentWidth / 2.0;
        const QRectF icon(left, segment.center().y() + 0.5 - iconSize / 2.0, iconSize, iconSize);
        if (mode == PrompterMode::rirurOzari)
            paintMicrophone(painter, icon, iconColor);
        else
            paintEqualiser(painter, icon, iconColor);
        painter.setPen(QColor::fromRgba(labelColor));
        const QRectF text(icon.right() + iconGap, segment.top(), segment.right() - icon.right(),
                          segment.height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    }
}

void PrompterModeControl::mousePressEvent(QMouseEvent *event)
{
    m_pressed.reset();
    for (const PrompterMode mode : segments)
        if (segmentRect(mode).contains(event->position().toPoint()))
            m_pressed = mode;
    event->accept();
}

void PrompterModeControl::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<PrompterMode> pressed = std::exchange(m_pressed, std::nullopt);
    event->accept();
    if (!pressed || !segmentRect(*pressed).contains(event->position().toPoint()))
        return;
    // The selected segment is already the read's mode: nothing to switch.
    if (*pressed != m_model->mode())
        m_model->setMode(*pressed);
}

} // namespace kestrovale
