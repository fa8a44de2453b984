/*
 * Draws a floating capsule that fades and slides in, and passes a tap to its owner's callback.
 * setLook() is the entry: it stores the wanted state, switches mouse handling at once and starts
 * the animation. The animation then moves m_shown between 0 and 1, and paintEvent() derives both
 * opacity and offset from it. sizeHint(), capsule() and the painting share the same paddings, so
 * they have to change together.
 */
#include "jump_to_live_chip.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace kestrovale {

namespace {

constexpr double glyphSize = 15;
constexpr double glyphStroke = 2.5;
constexpr double glyphGap = 6;
constexpr double sidePadding = 16;

} // namespace

JumpToLiveChip::JumpToLiveChip(std::function<void()> onTap, QWidget *parent)
    : DeskControl(parent), m_onTap(std::move(onTap)), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(showMs);
    m_animation->setEasingCurve(settleCurve());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QFont JumpToLiveChip::labelFont() const
{
    QFont font = this->font();
    font.setPointSizeF(12.5);
    font.setWeight(QFont::DemiBold);
    return font;
}

QString JumpToLiveChip::label() const
{
    // Without a localization scope the label is empty, and sizeHint() then counts the fixed parts
    // alone.
    return l10n::LocalizationScope::of(this) ? l10n::l10n(this).editorJumpToLive() : QString();
}

QSize JumpToLiveChip::sizeHint() const
{
    const double text = QFontMetricsF(labelFont()).horizontalAdvance(label());
    // A label 80 px wide gives 2 * 16 + 15 + 6 + 80 = 133, and 133 + 48 = 181 with the shadow
    // room; the height is 34 + 48 = 82.
    const int width = int(std::ceil(2 * sidePadding + glyphSize + glyphGap + text));
    return {width + 2 * shadowRoom, capsuleHeight + 2 * shadowRoom};
}

QRect JumpToLiveChip::capsule() const
{
    return rect().adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
}

void JumpToLiveChip::setLook(const JumpChipLook &look)
{
    const bool wasShown = m_look.shown;
    m_look = look;
    // Hidden it lets clicks through to the page.
    setAttribute(Qt::WA_TransparentForMouseEvents, !look.shown);
    setActive(look.shown);
    if (look.shown != wasShown) {
        m_animation->stop();
        // The run starts from the present m_shown, so a chip turned round at 0.4 goes on from 0.4
        // without a jump. A new chevron alone skips this block and just repaints.
        m_animation->setStartValue(m_shown);
        m_animation->setEndValue(look.shown ? 1.0 : 0.0);
        m_animation->start();
    }
    update();
}

void JumpToLiveChip::tapped(QPointF)
{
    // While fading out the chip is still visible but m_look.shown is already false, so a tap then
    // does nothing.
    if (m_look.shown && m_onTap)
        m_onTap();
}

void JumpToLiveChip::changeEvent(QEvent *event)
{
    DeskControl::changeEvent(event);
    // Both can change the label's font, and a new parent can bring the localization scope, so the
    // layout must ask for the size hint again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        updateGeometry();
}

void JumpToLiveChip::paintEvent(QPaintEvent *)
{
    if (m_shown <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_shown);
    const DeskColors &colors = desk(this);
    // At m_shown 0.5 the capsule stands 0.5 * 0.35 * 34 = 5.95 px low; at 1 it rests on capsule().
    const QRectF box = QRectF(capsule()).translated(0, (1 - m_shown) * 0.35 * capsuleHeight);
    const double radius = box.height() / 2;
    paintBoxShadows(painter, box, radius, colors.cardShadow());
    QColor border = QColor::fromRgba(colors.accent);
    border.setAlphaF(isHovered() ? 0.55 : 0.32);
    painter.setPen(QPen(border, 1));
    painter.setBrush(QColor::fromRgba(colors.control));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    const QColor accent = QColor::fromRgba(colors.accent);
    const QPointF glyphAt(box.left() + sidePadding, box.center().y() - glyphSize / 2);
    paintVectorIcon(painter, deskIconPath(m_look.chevron == Chevron::down ? u"chevronDown" : u"chevronUp"),
                    glyphAt, glyphSize, accent, glyphStroke, false);
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(colors.ink(colors.accent)));
    const QRectF text(glyphAt.x() + glyphSize + glyphGap, box.top(),
                      box.right() - sidePadding - glyphAt.x() - glyphSize - glyphGap + 1, box.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, label());
}

} // namespace kestrovale
