/*
 * Draws the closed panel as one large control. The sparkle tile is a real child widget placed by
 * the layout, while the background, left hairline and turned title are painted by hand. A tap is
 * passed to the callback given at construction.
 */
#include "ai_panel_rail.h"

#include "ai_panel_parts.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

// Shared by the layout and paintEvent(), so the title keeps clear of the tile: it starts at 14 +
// 30 + 14 = 58.
constexpr int tileEdge = 30;
constexpr int tileTop = 14;
constexpr int titleGap = 14;

} // namespace

AiPanelRail::AiPanelRail(std::function<void()> onOpen, QWidget *parent)
    : DeskControl(parent), m_onOpen(std::move(onOpen))
{
    setObjectName(aiRailKey.toString());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, tileTop, 0, 0);
    QWidget *tile = aiSparkleTile(tileEdge, 16, this);
    // The tile is drawn; the rail takes the click.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void AiPanelRail::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(isHovered() ? colors.hover : colors.rail));
    painter.fillRect(QRectF(0, 0, 1, height()), QColor::fromRgba(colors.hairline));

    QFont font = this->font();
    setLogicalPixelSize(font, 12.5);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colors.text2));
    // A quarter turn clockwise: the title reads top to bottom.
    painter.translate(width() / 2.0 - QFontMetricsF(font).height() / 2.0, tileTop + tileEdge + titleGap);
    // From here x runs down the rail and y runs to the left.
    painter.rotate(90);
    const QString title = l10n::l10n(this).aiAssistantTitle();
    // Raising the baseline by the descent makes the glyphs span exactly the font height that the
    // translation centred.
    painter.drawText(QPointF(0, -QFontMetricsF(font).descent()), title);
}

void AiPanelRail::tapped(QPointF)
{
    // Calling an empty std::function would throw.
    if (m_onOpen)
        m_onOpen();
}

} // namespace kestrovale
