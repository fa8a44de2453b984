/*
 * Paints the grid's tile for making a project and hands a tap on it to the callback it was built
 * with. Its height, box and corner radius come from ProjectCard, so both kinds of card line up in
 * a row.
 */
#include "new_project_card.h"

#include "project_card.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/projects/keys.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

NewProjectCard::NewProjectCard(std::function<void()> onCreate, QWidget *parent)
    : DeskControl(parent), m_onCreate(std::move(onCreate))
{
    setObjectName(projects_keys::newCard.toString());
    setFixedHeight(ProjectCard::cellHeight);
}

void NewProjectCard::tapped(QPointF)
{
    // Calling an empty std::function throws, so a card built without a callback ignores the tap.
    if (m_onCreate)
        m_onCreate();
}

void NewProjectCard::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hovered = isHovered();
    // Level with the resting project cards beside it.
    const QRectF box = ProjectCard::boxIn(rect(), false).adjusted(0.75, 0.75, -0.75, -0.75);
    // The 1.5 pen straddles the outline, so the 0.75 inset above keeps the whole stroke inside the
    // box.
    painter.setPen(QPen(QColor::fromRgba(hovered ? colors.accent : colors.line), 1.5));
    painter.setBrush(hovered ? QColor::fromRgba(colors.hover) : QColor(Qt::transparent));
    painter.drawRoundedRect(box, ProjectCard::cornerRadius, ProjectCard::cornerRadius);

    paintMakeCardContent(painter, box, colors, font(), texts.newProjectHere(), texts.newProjectSub());
}

} // namespace kestrovale
