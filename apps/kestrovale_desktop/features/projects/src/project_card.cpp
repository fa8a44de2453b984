/*
 * Paints one stored project and passes taps, deletion and hover changes to the callbacks in
 * ProjectCardActions. Nearly everything is measured from box(), which moves up while the pointer
 * is over the card, so the drawing and the menu button shift together. The button is a real child
 * widget and has to be moved by placeMenu(), while the rest is redrawn in paintEvent(). Words and
 * colours are looked up at each paint and not stored.
 */
#include "project_card.h"

#include "kestrovale/desk/components/card_menu_button.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/format_relative_long.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/projects/keys.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double tileSize = 30;
constexpr double circleSize = 30;

} // namespace

// A null clock is replaced by the system's, so editedLine() can dereference it unchecked. The
// menu's entries come from a function, which looks up the label and the delete callback when it
// runs, not when the card is built.
ProjectCard::ProjectCard(ProjectDoc doc, ProjectCardActions actions, std::shared_ptr<WallClock> wallClock,
                         QWidget *parent)
    : DeskControl(parent), m_doc(std::move(doc)), m_actions(std::move(actions)),
      m_wallClock(wallClock ? std::move(wallClock) : WallClock::system()),
      m_menu(new CardMenuButton(
          [this] {
              return QList<DeskMenuAction>{DeskMenuAction{.icon = u"trash"_s,
                                                          .label = l10n::l10n(this).cardMenuDelete(),
                                                          .onSelected = m_actions.onDelete,
                                                          .color = DeskIconButton::dangerColor}};
          },
          this))
{
    setObjectName(projects_keys::card.toString());
    setFixedHeight(cellHeight);
    m_menu->setObjectName(projects_keys::cardMenu.toString());
    m_menu->hide();
}

// The cell is taller than the card by the rise. In a cell at y 0 a resting box starts at 2 and
// ends at the cell's bottom; a raised one starts at 0 and leaves those 2 free below. The box keeps
// its height, so nothing inside it is laid out anew.
QRectF ProjectCard::boxIn(const QRect &cell, bool raised)
{
    return QRectF(cell.x(), cell.y() + (raised ? 0 : rise), cell.width(), ProjectGridShape::cardHeight);
}

QString ProjectCard::editedLine() const
{
    const QDateTime saved = QDateTime::fromMSecsSinceEpoch(m_doc.updatedAt.millisecondsSinceEpoch());
    return l10n::l10n(this).projectEditedAgo(formatRelativeLong(this, saved, *m_wallClock));
}

QString ProjectCard::clipCountLine() const
{
    return l10n::l10n(this).projectClipCount(int(m_doc.project.sources.size()));
}

void ProjectCard::tapped(QPointF)
{
    if (m_actions.onOpen)
        m_actions.onOpen();
}

// Acts only when the raised state flips, so other changes of interaction cost nothing. The menu
// button has to be placed again because box() has just moved by the rise. The last callback lets
// ProjectsView repaint the page, where the shadow is drawn.
void ProjectCard::interactionChanged()
{
    const bool raised = isRaised();
    if (raised == m_wasRaised)
        return;
    m_wasRaised = raised;
    m_menu->setVisible(raised);
    placeMenu();
    if (m_actions.onRaisedChanged)
        m_actions.onRaisedChanged();
}

void ProjectCard::resizeEvent(QResizeEvent *event)
{
    DeskControl::resizeEvent(event);
    placeMenu();
}

// Centres the button on the tile's row, at the right padding. In a resting card the tile's centre
// is 2 + 16 + 15 = 33 from the cell's top, in a raised one 31, so this must run after a resize and
// after each change of the raised state.
void ProjectCard::placeMenu()
{
    const QRectF card = box();
    const double tileCentre = card.top() + padding + tileSize / 2;
    m_menu->move(int(card.right() - padding - CardMenuButton::size),
                 int(tileCentre - CardMenuButton::size / 2.0));
}

void ProjectCard::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF card = box();
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), 0.5));
    painter.setBrush(QColor::fromRgba(colors.panel));
    // Half of the 0.5 pen falls outside the outline; the 0.25 inset keeps the hairline within the
    // card.
    painter.drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius, cornerRadius);

    const double left = card.left() + padding;
    const double inner = card.width() - 2 * padding;
    const QRgb accentInk = colors.ink(colors.accent);

    // The tile; the menu button (a child) sits at the row's end.
    const QRectF tile(left, card.top() + padding, tileSize, tileSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accentSoft()));
    painter.drawRoundedRect(tile, 8, 8);
    // The offset of 7 centres the 16 icon in the 30 tile: (30 - 16) / 2.
    paintCardIcon(painter, u"video"_s, tile.topLeft() + QPointF(7, 7), 16, accentInk);

    // The name, then when it was last edited.
    const QFont nameFont = cardFont(font(), 15, QFont::DemiBold);
    const double nameTop = tile.bottom() + 14;
    paintCardLine(painter, m_doc.name, nameFont, colors.text, QPointF(left, nameTop), inner);
    const QFont editedFont = cardFont(font(), 12);
    // The lines are stacked by the name font's real height, so a font with other metrics pushes
    // this line down instead of overlapping it.
    const double editedTop = nameTop + QFontMetricsF(nameFont).height() + 6;
    paintCardIcon(painter, u"history"_s, QPointF(left, editedTop + 1.5), 12, colors.text3);
    // The text starts 18 in, past the 12 icon and a space of 6, and gives up the same 18 of width
    // so that it still ends at the right padding.
    paintCardLine(painter, editedLine(), editedFont, colors.text2, QPointF(left + 18, editedTop), inner - 18);

    // The foot: the clips, and the scissors circle, which takes no taps of its own.
    const QPointF circleCentre(card.right() - padding - circleSize / 2,
                               card.bottom() - padding - circleSize / 2);
    const QFont footFont = cardFont(font(), 12, QFont::DemiBold);
    const QFontMetricsF footMetrics(footFont);
    // The count is centred on the circle's height, and its width stops 8 short of the circle, so a
    // long text cannot run under it.
    paintCardLine(painter, clipCountLine(), footFont, colors.text3,
                  QPointF(left, circleCentre.y() - footMetrics.height() / 2), inner - circleSize - 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accentFill()));
    painter.drawEllipse(circleCentre, circleSize / 2, circleSize / 2);
    paintCardIcon(painter, u"scissors"_s, circleCentre - QPointF(7.5, 7.5), 15, 0xFFFFFFFF);
}

} // namespace kestrovale
