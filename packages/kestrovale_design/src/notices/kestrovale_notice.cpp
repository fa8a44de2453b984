#include "kestrovale/design/notices/kestrovale_notice.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/notices/notice_lifetime.h"
#include "kestrovale/design/notices/notice_tone_glyph.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/text_scale.h"
#include "notices/message_lines.h"
#include "notices/notice_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr int pressMs = 120;
constexpr double lifeBarHeight = 2.5;
constexpr double closeIconSize = 18.0;
constexpr double maxTextScale = 1.6;

QVariantAnimation *makePressAnimation(QWidget *owner)
{
    auto *animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(pressMs);
    animation->setEasingCurve(easeOutCurve());
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, [owner] { owner->update(); });
    return animation;
}

void runPress(QVariantAnimation *animation, bool down)
{
    animation->stop();
    animation->setDirection(down ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    animation->start();
}

double pressValue(const QVariantAnimation *animation)
{
    return animation->currentValue().toDouble();
}

QString closeLabel()
{
    // Qt's own translations carry the platform's word for it.
    const QString translated = QCoreApplication::translate("QPlatformTheme", "Close");
    return translated.isEmpty() ? QStringLiteral("Close") : translated;
}

} // namespace

KestrovaleNotice::KestrovaleNotice(NoticeHostModel *model, NoticeId id, QWidget *parent)
    : QWidget(parent), m_model(model), m_id(id), m_press(makePressAnimation(this)),
      m_buttonPress(makePressAnimation(this))
{
    installNoticeAccessibility();
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    if (const auto entry = m_model->entry(m_id)) {
        setAccessibleName(entry->text);
        // The sticky notice's close button goes by the platform's word for it.
        setAccessibleDescription(entry->sticky ? closeLabel() : entry->actionLabel.value_or(QString()));
    }
}

KestrovaleNotice::~KestrovaleNotice() = default;

std::chrono::milliseconds KestrovaleNotice::lifetimeFor(QStringView text, bool hasAction)
{
    return noticeLifetimeFor(text, hasAction);
}

void KestrovaleNotice::setLimits(std::optional<double> widthLimit, std::optional<double> heightLimit)
{
    m_widthLimit = widthLimit;
    m_heightLimit = heightLimit;
    update();
}

double KestrovaleNotice::textScale() const
{
    return std::min(TextScale::factor(), maxTextScale);
}

NoticeCapsuleLayout KestrovaleNotice::capsuleLayout() const
{
    const auto entry = m_model ? m_model->entry(m_id) : std::nullopt;
    if (!entry)
        return {};
    const KestrovaleNoticeStyle &style = entry->style;
    const double scale = textScale();
    const QFont messageFont = style.messageStyle.font(scale);
    const double lineHeight = style.messageStyle.lineHeight(scale);
    NoticeCapsuleInput input{.widthLimit = m_widthLimit,
                             .heightLimit = m_heightLimit,
                             .iconSize = style.iconSize,
                             .lineHeight = lineHeight,
                             .actionLineHeight = style.actionStyle.lineHeight(scale),
                             .hasClose = entry->sticky,
                             .rightToLeft = layoutDirection() == Qt::RightToLeft};
    if (entry->actionLabel) {
        double labelWidth = std::ceil(
            QFontMetricsF(style.actionStyle.font(scale)).horizontalAdvance(*entry->actionLabel));
        if (m_widthLimit)
            labelWidth = std::min(labelWidth, std::max(*m_widthLimit - 14.0 - 6.0 - 24.0, 0.0));
        input.actionLabelWidth = labelWidth;
    }
    const QString text = entry->text;
    return layoutNoticeCapsule(input, [&](double maxWidth, int maxLines) {
        return breakMessage(text, messageFont, lineHeight, maxWidth, maxLines).size;
    });
}

QMargins KestrovaleNotice::shadowMargins() const
{
    const auto entry = m_model ? m_model->entry(m_id) : std::nullopt;
    const QMarginsF reach = entry ? shadowReach(entry->style.shadows) : QMarginsF();
    // Room for the pulse too, which grows the capsule by 3.5 %.
    return QMargins(int(std::ceil(reach.left())) + 12, int(std::ceil(reach.top())) + 4,
                    int(std::ceil(reach.right())) + 12, int(std::ceil(reach.bottom())) + 4);
}

QRectF KestrovaleNotice::capsuleRect() const
{
    const QMargins margins = shadowMargins();
    return QRectF(QPointF(margins.left(), margins.top()), capsuleLayout().size);
}

void KestrovaleNotice::announce()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void KestrovaleNotice::dismiss()
{
    if (m_model)
        m_model->dismiss(m_id);
}

bool KestrovaleNotice::isLeaving() const
{
    const auto entry = m_model ? m_model->entry(m_id) : std::nullopt;
    return !entry || entry->leaving;
}

KestrovaleNotice::Target KestrovaleNotice::targetAt(QPointF position) const
{
    const NoticeCapsuleLayout layout = capsuleLayout();
    const QPointF inCapsule = position - capsuleRect().topLeft();
    if (layout.actionTouch && layout.actionTouch->contains(inCapsule))
        return Target::action;
    if (layout.close && layout.close->contains(inCapsule))
        return Target::close;
    return Target::none;
}

void KestrovaleNotice::paintEvent(QPaintEvent *)
{
    const auto entry = m_model ? m_model->entry(m_id) : std::nullopt;
    if (!entry)
        return;
    const KestrovaleNoticeStyle &style = entry->style;
    const NoticeMotionFrame frame = m_model->frame(m_id);
    const NoticeCapsuleLayout layout = capsuleLayout();
    const QRectF capsule(QPointF(shadowMargins().left(), shadowMargins().top()), layout.size);
    const bool reduced = m_model->settings().reducedMotion();
    const double pressScale = reduced ? 1.0 : 1.0 - 0.02 * pressValue(m_press);
    const QColor tone = QColor::fromRgba(style.toneColor(entry->tone));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(std::clamp(frame.opacity, 0.0, 1.0));
    painter.translate(capsule.center());
    painter.scale(frame.scale * pressScale, frame.scale * pressScale);
    painter.translate(-capsule.center());

    paintBoxShadows(painter, capsule, style.radius, style.shadows);
    QPainterPath shape;
    shape.addRoundedRect(capsule, style.radius, style.radius);
    painter.fillPath(shape, QColor::fromRgba(style.capsuleColor));

    painter.save();
    painter.setClipPath(shape);
    painter.translate(capsule.topLeft());
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    paintNoticeToneGlyph(painter, entry->tone, layout.icon, tone);

    const double scale = textScale();
    const QFont messageFont = style.messageStyle.font(scale);
    const double lineHeight = style.messageStyle.lineHeight(scale);
    const MessageLines lines = breakMessage(entry->text, messageFont, lineHeight,
                                            layout.message.width() + 0.5, layout.allowedLines);
    painter.setFont(messageFont);
    painter.setPen(QColor::fromRgba(style.textColor));
    for (int i = 0; i < lines.lines.size(); ++i) {
        const QRectF line(layout.message.left(), layout.message.top() + i * lineHeight,
                          layout.message.width() + 1, lineHeight);
        painter.drawText(line, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), lines.lines[i]);
    }

    if (layout.actionPill && entry->actionLabel) {
        painter.save();
        painter.setOpacity(painter.opacity() * (1.0 - 0.45 * pressValue(m_buttonPress)));
        const QRectF pill = *layout.actionPill;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style.actionFill));
        painter.drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        const QFont actionFont = style.actionStyle.font(scale);
        painter.setFont(actionFont);
        painter.setPen(QColor::fromRgba(style.actionInk));
        const QRectF label = pill.adjusted(12, 0, -12, 0);
        painter.drawText(
            label.adjusted(0, 0, 1, 0), Qt::AlignCenter,
            QFontMetricsF(actionFont).elidedText(*entry->actionLabel, Qt::ElideRight, label.width() + 1));
        painter.restore();
    }

    if (layout.close) {
        const QRectF box = *layout.close;
        const QRectF icon(box.center().x() - closeIconSize / 2, box.center().y() - closeIconSize / 2,
                          closeIconSize, closeIconSize);
        QPen pen(QColor::fromRgba(style.secondaryColor), 1.7 * closeIconSize / 24.0, Qt::SolidLine,
                 Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        const double unit = closeIconSize / 24.0;
        painter.drawLine(QPointF(icon.left() + 6 * unit, icon.top() + 6 * unit),
                         QPointF(icon.left() + 18 * unit, icon.top() + 18 * unit));
        painter.drawLine(QPointF(icon.left() + 18 * unit, icon.top() + 6 * unit),
                         QPointF(icon.left() + 6 * unit, icon.top() + 18 * unit));
    }

    if (!entry->sticky && frame.life > 0.0) {
        const double length = frame.life * layout.size.width();
        const QRectF bar(rtl ? layout.size.width() - length : 0.0, layout.size.height() - lifeBarHeight,
                         length, lifeBarHeight);
        QColor barColour = tone;
        barColour.setAlphaF(tone.alphaF() * 0.6);
        painter.fillRect(bar, barColour);
    }
    painter.restore();

    QPen rim(QColor::fromRgba(style.rimColor), 0.75);
    painter.setPen(rim);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(capsule.adjusted(0.375, 0.375, -0.375, -0.375), style.radius - 0.375,
                            style.radius - 0.375);
}

void KestrovaleNotice::mousePressEvent(QMouseEvent *event)
{
    const auto entry = m_model ? m_model->entry(m_id) : std::nullopt;
    if (!entry || entry->leaving || event->button() != Qt::LeftButton)
        return;
    m_pointerDown = true;
    m_dragging = false;
    m_pressPosition = m_lastPosition = event->position();
    m_lastMoveMs = qint64(event->timestamp());
    m_velocity = 0.0;
    m_pressedTarget = targetAt(event->position());
    m_model->pointerDown(m_id);
    if (!m_model->settings().reducedMotion())
        runPress(m_press, true);
    if (m_pressedTarget == Target::action)
        runPress(m_buttonPress, true);
}

void KestrovaleNotice::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pointerDown) {
        setCursor(targetAt(event->position()) == Target::none ? Qt::ArrowCursor : Qt::PointingHandCursor);
        return;
    }
    const QPointF travelled = event->position() - m_pressPosition;
    if (!m_dragging) {
        if (std::abs(travelled.y()) < QApplication::startDragDistance()
            || std::abs(travelled.y()) < std::abs(travelled.x()))
            return;
        m_dragging = true;
        if (m_pressedTarget == Target::action)
            runPress(m_buttonPress, false);
        m_pressedTarget = Target::none;
        m_model->dragStart(m_id);
    }
    const double delta = event->position().y() - m_lastPosition.y();
    const qint64 at = qint64(event->timestamp());
    if (at > m_lastMoveMs)
        m_velocity = delta * 1000.0 / double(at - m_lastMoveMs);
    m_lastMoveMs = at;
    m_lastPosition = event->position();
    m_model->dragUpdate(m_id, delta);
}

void KestrovaleNotice::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pointerDown || event->button() != Qt::LeftButton)
        return;
    const Target pressed = m_pressedTarget;
    const bool dragged = m_dragging;
    releasePointer();
    if (dragged) {
        m_model->dragEnd(m_id, m_velocity);
        return;
    }
    if (pressed != Target::none && pressed == targetAt(event->position())) {
        if (pressed == Target::action)
            m_model->pressAction(m_id);
        else
            m_model->dismiss(m_id);
    }
}

void KestrovaleNotice::releasePointer()
{
    m_pointerDown = false;
    m_dragging = false;
    if (m_pressedTarget == Target::action)
        runPress(m_buttonPress, false);
    m_pressedTarget = Target::none;
    if (pressValue(m_press) > 0.0)
        runPress(m_press, false);
    if (m_model)
        m_model->pointerUp(m_id);
}

void KestrovaleNotice::enterEvent(QEnterEvent *)
{
    if (m_model)
        m_model->hoverEnter(m_id);
}

void KestrovaleNotice::leaveEvent(QEvent *)
{
    if (m_model)
        m_model->hoverLeave(m_id);
}

} // namespace kestrovale
