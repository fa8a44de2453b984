/*
 * Paints the card that starts a new text and turns a tap into its callback. DeskControl supplies
 * the tap and the hover state, and a change of either state asks for a repaint. Colours and words
 * are looked up at each paint, so nothing is kept that a new theme or language would make stale.
 */
#include "new_card.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/keys.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

NewCard::NewCard(std::function<void()> onNewText, QWidget *parent)
    : DeskControl(parent), m_onNewText(std::move(onNewText))
{
    setObjectName(library_keys::newCard.toString());
}

void NewCard::tapped(QPointF)
{
    if (m_onNewText)
        m_onNewText();
}

void NewCard::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hovered = isHovered();
    // 0.75 is half the 1.5 pen, which keeps the stroke inside the widget; the top leaves 2 pixels
    // more.
    const QRectF box = QRectF(rect()).adjusted(0.75, 2.75, -0.75, -0.75);
    QColor wash = QColor::fromRgba(colors.accent);
    wash.setAlphaF(hovered ? 0.05 : 0);
    painter.setPen(QPen(QColor::fromRgba(hovered ? colors.accent : colors.line), 1.5));
    painter.setBrush(wash);
    painter.drawRoundedRect(box, 14, 14);

    paintMakeCardContent(painter, box, colors, font(), texts.newScriptHere(), texts.newScriptSub());
}

} // namespace kestrovale
