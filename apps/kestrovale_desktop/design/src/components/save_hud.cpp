#include "kestrovale/desk/components/save_hud.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr double horizontalInset = 14;
constexpr double verticalInset = 9;
constexpr double iconSize = 15;
constexpr double iconGap = 8;

} // namespace

SaveHud::SaveHud(bool visible, QString caption, QString icon, QRgb color, QWidget *parent)
    : QWidget(parent), m_visible(visible), m_caption(std::move(caption)), m_icon(std::move(icon)),
      m_color(color), m_mounted(visible), m_reach(DeskColors::popShadowReach()),
      m_fade(new Tween(this, fadeMs, settleCurve()))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_fade->jumpTo(visible ? 1.0 : 0.0);
    connect(m_fade->animation(), &QAbstractAnimation::finished, this, [this] { fadeEnded(); });
}

QFont SaveHud::captionFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 12.5);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSizeF SaveHud::capsuleSize() const
{
    const QFontMetricsF metrics(captionFont());
    return QSizeF(std::ceil(2 * horizontalInset + iconSize + iconGap + metrics.horizontalAdvance(m_caption)),
                  std::ceil(2 * verticalInset + std::max(iconSize, metrics.height())));
}

QRectF SaveHud::capsuleRect() const
{
    return QRectF(QPointF(m_reach.left(), m_reach.top()), capsuleSize());
}

QSize SaveHud::sizeHint() const
{
    if (!m_mounted)
        return {0, 0};
    const QSizeF capsule = capsuleSize();
    return QSizeF(capsule.width() + m_reach.left() + m_reach.right(),
                  capsule.height() + m_reach.top() + m_reach.bottom())
        .toSize();
}

double SaveHud::opacity() const
{
    return m_mounted ? m_fade->value() : 0.0;
}

void SaveHud::setHudVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible && !m_mounted) {
        // A capsule that was gone appears whole: it is new, not fading in.
        m_mounted = true;
        m_fade->jumpTo(1.0);
        updateGeometry();
    } else {
        m_fade->setTarget(visible ? 1.0 : 0.0);
        if (!visible && !m_fade->isRunning())
            fadeEnded();
    }
    update();
}

void SaveHud::fadeEnded()
{
    if (m_visible || !m_mounted)
        return;
    m_mounted = false;
    updateGeometry();
    update();
}

void SaveHud::setCaption(const QString &caption)
{
    m_caption = caption;
    updateGeometry();
    update();
}

void SaveHud::setIcon(const QString &icon, QRgb color)
{
    m_icon = icon;
    m_color = color;
    update();
}

void SaveHud::paintEvent(QPaintEvent *)
{
    if (!m_mounted)
        return;
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    const QRectF capsule = capsuleRect();
    const double radius = capsule.height() / 2;
    paintBoxShadows(painter, capsule, radius, colors.popShadow());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.popover));
    painter.drawRoundedRect(capsule, radius, radius);
    const double x = capsule.left() + horizontalInset;
    paintVectorIcon(painter, deskIconPath(m_icon), QPointF(x, capsule.center().y() - iconSize / 2), iconSize,
                    QColor::fromRgba(m_color), 2.0, isFilledByDefault(m_icon));
    painter.setFont(captionFont());
    painter.setPen(QColor::fromRgba(colors.text));
    painter.drawText(QRectF(x + iconSize + iconGap, capsule.top(), capsule.right() - x - iconSize - iconGap,
                            capsule.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_caption);
}

SaveShortcut::SaveShortcut(QWidget *child, std::function<void()> onSave)
    : QObject(child), m_onSave(std::move(onSave))
{
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::META | Qt::Key_S)}) {
        auto *shortcut = new QShortcut(keys, child);
        shortcut->setContext(Qt::WindowShortcut);
        // A held key repeats; one press is one save.
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_onSave)
                m_onSave();
        });
        m_shortcuts.append(shortcut);
    }
}

} // namespace kestrovale
