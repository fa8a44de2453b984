#include "kestrovale/design/notices/kestrovale_sheet_notice.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/notices/notice_style.h"
#include "kestrovale/design/notices/notice_tone_glyph.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "notices/message_lines.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrovale {

namespace {

constexpr double spaceAbove = 10.0;
constexpr double padX = 12.0;
constexpr double padY = 10.0;
constexpr double iconSize = 18.0;
constexpr double iconGap = 10.0;
constexpr double scrollBarWidth = 3.0;
constexpr int visibleLines = 4;

const NoticeTextStyle messageStyle{.size = 15.0, .weight = 500, .height = 1.3};

const KestrovaleColors &paletteOf(const QWidget *widget)
{
    if (const KestrovaleThemeScope *scope = KestrovaleThemeScope::of(widget))
        return scope->theme().colors;
    return widget->palette().window().color().lightnessF() < 0.5 ? KestrovaleColors::dark()
                                                                 : KestrovaleColors::light();
}

struct ToneColours {
    QRgb ink;
    QRgb ground;
};

ToneColours toneColours(NoticeTone tone, const KestrovaleColors &colors)
{
    switch (tone) {
    case NoticeTone::success:
        return {0xFF30D158, withOpacity(0xFF30D158, 0.16)};
    case NoticeTone::error:
        return {0xFFFF453A, withOpacity(0xFFFF453A, 0.16)};
    case NoticeTone::warning:
        return {colors.warning(), withOpacity(colors.warning(), 0.16)};
    case NoticeTone::info:
        break;
    }
    return {colors.label2, colors.fill3};
}

QVariantAnimation *makeAnimation(QObject *owner, int ms)
{
    auto *animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    return animation;
}

} // namespace

KestrovaleSheetNotice::KestrovaleSheetNotice(QWidget *parent, std::function<void()> hapticTap)
    : QWidget(parent), m_hapticTap(hapticTap ? std::move(hapticTap) : [] {}),
      m_pulse(makeAnimation(this, 280)), m_size(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_size->setDuration(220);
    m_size->setEasingCurve(settleCurve());
    connect(m_size, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFixedHeight(value.toInt()); });
}

KestrovaleSheetNotice::~KestrovaleSheetNotice() = default;

void KestrovaleSheetNotice::setNotice(std::optional<QString> message, NoticeTone tone, int serial)
{
    const bool changed = message != m_message || tone != m_tone || serial != m_serial;
    const bool first = !m_built;
    m_built = true;
    m_message = std::move(message);
    m_tone = tone;
    m_serial = serial;
    setAccessibleName(m_message.value_or(QString()));
    resizeTo(targetHeight(width()));
    update();
    if (m_message && (first || changed))
        announce();
}

void KestrovaleSheetNotice::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void KestrovaleSheetNotice::announce()
{
    ++m_announcements;
    m_hapticTap();
    setScrollPosition(0.0);
    if (!KestrovaleMotion::reduced()) {
        m_pulse->stop();
        m_pulse->start();
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

double KestrovaleSheetNotice::pulseScale() const
{
    const double f = m_pulse->state() == QAbstractAnimation::Running || m_pulse->currentTime() > 0
        ? double(m_pulse->currentTime()) / double(m_pulse->duration())
        : 0.0;
    if (f <= 0.0 || f >= 1.0)
        return 1.0;
    if (f < 0.4)
        return 1.0 + 0.035 * easeOutCurve().valueForProgress(f / 0.4);
    return 1.0 + 0.035 * (1.0 - settleCurve().valueForProgress((f - 0.4) / 0.6));
}

double KestrovaleSheetNotice::messageWidth(int width) const
{
    return std::max(double(width) - 2 * padX - iconSize - iconGap - scrollBarWidth - 4, 1.0);
}

double KestrovaleSheetNotice::messageHeight(int width) const
{
    if (!m_message)
        return 0.0;
    const double scale = TextScale::factor();
    return breakMessage(*m_message, messageStyle.font(scale), messageStyle.lineHeight(scale),
                        messageWidth(width), std::numeric_limits<int>::max())
        .size.height();
}

double KestrovaleSheetNotice::messageViewportHeight() const
{
    const double scale = TextScale::factor();
    return std::min(messageHeight(width()), visibleLines * messageStyle.lineHeight(scale));
}

double KestrovaleSheetNotice::maxScroll() const
{
    return std::max(messageHeight(width()) - messageViewportHeight(), 0.0);
}

void KestrovaleSheetNotice::setScrollPosition(double position)
{
    m_scroll = std::clamp(position, 0.0, maxScroll());
    update();
}

int KestrovaleSheetNotice::targetHeight(int width) const
{
    if (!m_message)
        return 0;
    const double scale = TextScale::factor();
    const double viewport = std::min(messageHeight(width), visibleLines * messageStyle.lineHeight(scale));
    return int(std::ceil(spaceAbove + padY + std::max(viewport, iconSize) + padY));
}

QSize KestrovaleSheetNotice::sizeHint() const
{
    return QSize(320, targetHeight(std::max(width(), 320)));
}

void KestrovaleSheetNotice::resizeTo(int height)
{
    if (height == this->height() && m_size->state() != QAbstractAnimation::Running)
        return;
    m_size->stop();
    if (KestrovaleMotion::reduced() || !isVisible()) {
        setFixedHeight(height);
        return;
    }
    m_size->setStartValue(this->height());
    m_size->setEndValue(height);
    m_size->start();
}

void KestrovaleSheetNotice::resizeEvent(QResizeEvent *)
{
    if (m_size->state() != QAbstractAnimation::Running) {
        const int target = targetHeight(width());
        if (target != height())
            setFixedHeight(target);
    }
    m_scroll = std::clamp(m_scroll, 0.0, maxScroll());
}

void KestrovaleSheetNotice::paintEvent(QPaintEvent *)
{
    if (!m_message || height() <= spaceAbove)
        return;
    const KestrovaleColors &colors = paletteOf(this);
    const ToneColours tone = toneColours(m_tone, colors);
    const double scale = TextScale::factor();
    const QFont font = messageStyle.font(scale);
    const double lineHeight = messageStyle.lineHeight(scale);
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Anchored at the top: a growing banner shows its top first.
    const QRectF box(0, spaceAbove, width(), targetHeight(width()) - spaceAbove);
    painter.setClipRect(QRectF(0, 0, width(), height()));
    const double pulse = pulseScale();
    painter.translate(box.center());
    painter.scale(pulse, pulse);
    painter.translate(-box.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tone.ground));
    painter.drawRoundedRect(box, 12, 12);

    const double iconX = rtl ? box.right() - padX - iconSize : box.left() + padX;
    const double iconTop = box.top() + padY + std::max(0.0, (lineHeight - iconSize) / 2.0);
    paintNoticeToneGlyph(painter, m_tone, QRectF(iconX, iconTop, iconSize, iconSize),
                         QColor::fromRgba(tone.ink));

    const double textWidth = messageWidth(width());
    const double textLeft = rtl ? box.right() - padX - iconSize - iconGap - textWidth
                                : box.left() + padX + iconSize + iconGap;
    const QRectF viewport(textLeft, box.top() + padY, textWidth, messageViewportHeight());
    const MessageLines lines = breakMessage(*m_message, font, lineHeight, textWidth,
                                            std::numeric_limits<int>::max());
    painter.save();
    painter.setClipRect(viewport);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(tone.ink));
    for (int i = 0; i < lines.lines.size(); ++i) {
        const QRectF line(viewport.left(), viewport.top() + i * lineHeight - m_scroll, textWidth + 1,
                          lineHeight);
        if (line.bottom() < viewport.top() || line.top() > viewport.bottom())
            continue;
        painter.drawText(line, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), lines.lines[i]);
    }
    painter.restore();

    if (const double range = maxScroll(); range > 0.0) {
        // The thumb stays visible whenever the message scrolls.
        const double track = viewport.height();
        const double thumb = std::max(track * track / (track + range), 16.0);
        const double top = viewport.top() + (track - thumb) * (m_scroll / range);
        const double x = rtl ? box.left() + 4 : box.right() - 4 - scrollBarWidth;
        QColor ink = QColor::fromRgba(tone.ink);
        ink.setAlphaF(0.45);
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(x, top, scrollBarWidth, thumb), 1.5, 1.5);
    }
}

void KestrovaleSheetNotice::wheelEvent(QWheelEvent *event)
{
    if (maxScroll() <= 0.0) {
        event->ignore();
        return;
    }
    const double step = event->pixelDelta().isNull()
        ? event->angleDelta().y() / 120.0 * 3 * messageStyle.lineHeight(TextScale::factor())
        : event->pixelDelta().y();
    setScrollPosition(m_scroll - step);
    event->accept();
}

void KestrovaleSheetNotice::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onTap && m_message && rect().contains(event->position().toPoint()))
        m_onTap();
}

} // namespace kestrovale
