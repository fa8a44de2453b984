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
    painter.setPen(QPen(QColor::fromRgba(hovered ? colors.accent : colors.line), 1.5));
    painter.setBrush(hovered ? QColor::fromRgba(colors.hover) : QColor(Qt::transparent));
    painter.drawRoundedRect(box, ProjectCard::cornerRadius, ProjectCard::cornerRadius);

    const QFont title = cardFont(font(), 14, QFont::DemiBold);
    const QFont sub = cardFont(font(), 12);
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF subMetrics(sub);
    const double block = 44 + 12 + titleMetrics.height() + 2 + subMetrics.height();
    double y = box.center().y() - block / 2;
    const QPointF centre(box.center().x(), y + 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accentFill()));
    painter.drawEllipse(centre, 22, 22);
    paintCardIcon(painter, u"plus"_s, centre - QPointF(10, 10), 20, 0xFFFFFFFF);
    y += 44 + 12;
    const double room = box.width() - 24;
    const QString here = texts.newProjectHere();
    const QString blank = texts.newProjectSub();
    paintCardLine(painter, here, title, colors.text,
                  QPointF(box.center().x() - std::min(room, titleMetrics.horizontalAdvance(here)) / 2, y),
                  room);
    y += titleMetrics.height() + 2;
    paintCardLine(painter, blank, sub, colors.text3,
                  QPointF(box.center().x() - std::min(room, subMetrics.horizontalAdvance(blank)) / 2, y),
                  room);
}

} // namespace kestrovale
