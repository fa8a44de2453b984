#include "kestrovale/design/controls/help_label.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/help_row_layout.h"
#include "kestrovale/design/controls/hit_slop.h"
#include "kestrovale/design/icons/standard_glyph.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrovale {

KestrovaleHelpGlyph::KestrovaleHelpGlyph(QString message, std::function<void()> onTap,
                                         std::optional<QRgb> color, QWidget *parent)
    : QAbstractButton(parent), m_message(std::move(message)), m_color(color)
{
    setFocusPolicy(Qt::NoFocus);
    setToolTip(m_message);
    setAccessibleName(m_message);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    m_slop = HitSlop::attach(this, false);
}

QRgb KestrovaleHelpGlyph::effectiveColor() const
{
    if (m_color)
        return *m_color;
    return KestrovaleThemeScope::of(this) ? KestrovaleColors::of(this).label3
                                          : KestrovaleColors::light().label3;
}

QSize KestrovaleHelpGlyph::sizeHint() const
{
    return QSize(static_cast<int>(glyphSize), static_cast<int>(glyphSize));
}

void KestrovaleHelpGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintVectorIcon(painter, standardGlyphPath(StandardGlyph::helpOutline),
                    QPointF((width() - glyphSize) / 2, (height() - glyphSize) / 2), glyphSize,
                    QColor::fromRgba(effectiveColor()), iconGridStroke, false);
}

KestrovaleHelpLabel::KestrovaleHelpLabel(QWidget *glyph, QWidget *label, bool expand,
                                         std::optional<double> lineHeight, QWidget *parent)
    : QWidget(parent), m_glyph(glyph), m_label(label)
{
    setFocusPolicy(Qt::NoFocus);
    if (!glyph) {
        auto *alone = new QVBoxLayout(this);
        alone->setContentsMargins(0, 0, 0, 0);
        alone->setSpacing(0);
        alone->addWidget(label);
        setSizePolicy(label->sizePolicy());
        return;
    }
    m_row = new HelpRowLayout(this);
    m_row->addWidget(glyph);
    m_row->addWidget(label);
    m_row->setExpand(expand);
    m_row->setDirection(layoutDirection());
    if (lineHeight) {
        m_row->setGlyphPush(std::max(0.0, (*lineHeight - glyphHeight) / 2.0));
        m_row->setTopAligned(true);
    }
    QSizePolicy policy(expand ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_slop = HitSlop::attach(this, true);
}

void KestrovaleHelpLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange && m_row)
        m_row->setDirection(layoutDirection());
    QWidget::changeEvent(event);
}

} // namespace kestrovale
