#include "kestrovale/desk/components/desk_menu.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr double sideMargin = 4;
constexpr double innerInset = 10;
constexpr double rowRadius = 7;
constexpr double iconSize = 14;
constexpr double iconGap = 10;

} // namespace

DeskMenuRow::DeskMenuRow(DeskMenuAction action, std::function<void()> onChosen, QWidget *parent)
    : DeskControl(parent), m_action(std::move(action)), m_onChosen(std::move(onChosen)),
      m_background(new ColorTween(this, 140))
{
    setFixedHeight(static_cast<int>(entryHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont DeskMenuRow::labelFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 13);
    return font;
}

double DeskMenuRow::naturalWidth() const
{
    return std::ceil(2 * (sideMargin + innerInset) + iconSize + iconGap
                     + QFontMetricsF(labelFont()).horizontalAdvance(m_action.label));
}

QSize DeskMenuRow::sizeHint() const
{
    return QSize(static_cast<int>(naturalWidth()), static_cast<int>(entryHeight));
}

QRectF DeskMenuRow::boxRect() const
{
    return QRectF(sideMargin, (entryHeight - boxHeight) / 2, width() - 2 * sideMargin, boxHeight);
}

QRgb DeskMenuRow::backgroundTarget() const
{
    const QRgb hover = desk(this).hover;
    return isHovered() ? hover : (hover & 0x00FFFFFF);
}

void DeskMenuRow::interactionChanged()
{
    if (hasPalette())
        m_background->setTarget(backgroundTarget());
}

void DeskMenuRow::tapped(QPointF)
{
    if (m_onChosen) {
        const auto onChosen = m_onChosen;
        onChosen();
    }
}

void DeskMenuRow::paintEvent(QPaintEvent *)
{
    m_background->setTarget(backgroundTarget());
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_background->value()));
    painter.drawRoundedRect(box, rowRadius, rowRadius);
    const QRgb iconColor = m_action.color.value_or(colors.text2);
    const QRgb labelColor = m_action.color ? colors.ink(*m_action.color) : colors.text;
    double x = box.left() + innerInset;
    paintVectorIcon(painter, deskIconPath(m_action.icon), QPointF(x, box.center().y() - iconSize / 2),
                    iconSize, QColor::fromRgba(iconColor), 2.0, isFilledByDefault(m_action.icon));
    x += iconSize + iconGap;
    const QRectF text(x, box.top(), box.right() - innerInset - x, box.height());
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(labelColor));
    const QString shown
        = QFontMetricsF(labelFont()).elidedText(m_action.label, Qt::ElideRight, text.width() + 0.5);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

namespace {

/// The menu hangs under the root of the context's desk screens, where its
/// palette is; the app's root is a child of the window the host made.
QWidget *menuParentOf(QWidget *context)
{
    const DeskThemeScope *scope = DeskThemeScope::of(context);
    return scope ? scope->root() : context->window();
}

} // namespace

DeskMenu::DeskMenu(QList<DeskMenuAction> actions, QWidget *context,
                   std::function<void(std::optional<int>)> onClosed)
    : QWidget(menuParentOf(context), Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_actions(std::move(actions)), m_onClosed(std::move(onClosed)), m_reach(DeskColors::popShadowReach())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(static_cast<int>(m_reach.left()),
                               static_cast<int>(m_reach.top() + verticalPadding),
                               static_cast<int>(m_reach.right()),
                               static_cast<int>(m_reach.bottom() + verticalPadding));
    column->setSpacing(0);
    // The entries scroll when the menu is taller than the screen.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *entries = new QWidget;
    auto *rows = new QVBoxLayout(entries);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    double widest = minimumWidth;
    for (int index = 0; index < m_actions.size(); ++index) {
        auto *row = new DeskMenuRow(
            m_actions[index], [this, index] { closeWith(index); }, entries);
        // Keyed by its icon, so that the program's drives find an entry.
        row->setObjectName(QStringLiteral("desk-menu-row-") + m_actions[index].icon);
        widest = std::max(widest, row->naturalWidth());
        m_rows.append(row);
        rows->addWidget(row);
    }
    rows->addStretch(1);
    m_scroll->setWidget(entries);
    entries->setAutoFillBackground(false);
    column->addWidget(m_scroll);
    const double boxWidth = std::min(maximumWidth, widest);
    m_entriesWidth = boxWidth;
    const double boxHeight = 2 * verticalPadding + DeskMenuRow::entryHeight * m_actions.size();
    setFixedSize(QSizeF(boxWidth + m_reach.left() + m_reach.right(),
                        boxHeight + m_reach.top() + m_reach.bottom())
                     .toSize());
}

QRectF DeskMenu::boxRect() const
{
    return QRectF(rect()).marginsRemoved(m_reach);
}

void DeskMenu::placeAt(QPoint anchor, const QRect &available)
{
    const double fullHeight = 2 * verticalPadding + DeskMenuRow::entryHeight * m_actions.size();
    const double boxHeight = std::min(fullHeight, double(available.height()));
    setFixedHeight(static_cast<int>(std::ceil(boxHeight + m_reach.top() + m_reach.bottom())));
    // A menu that scrolls is widened by its scroll bar, so its labels keep their room.
    const int bar = m_scroll->verticalScrollBar()->sizeHint().width();
    setFixedWidth(static_cast<int>(std::ceil(m_entriesWidth + m_reach.left() + m_reach.right()))
                  + (boxHeight < fullHeight ? bar : 0));
    const QSizeF box = boxRect().size();
    double left = anchor.x();
    double top = anchor.y();
    left = std::clamp(left, double(available.left()),
                      std::max(double(available.left()), available.right() + 1.0 - box.width()));
    top = std::clamp(top, double(available.top()),
                     std::max(double(available.top()), available.bottom() + 1.0 - box.height()));
    move(QPointF(left - m_reach.left(), top - m_reach.top()).toPoint());
}

void DeskMenu::closeWith(std::optional<int> index)
{
    if (m_finished)
        return;
    m_chosen = index;
    close();
}

void DeskMenu::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_chosen && *m_chosen >= 0 && *m_chosen < m_actions.size() && m_actions[*m_chosen].onSelected)
        m_actions[*m_chosen].onSelected();
    if (m_onClosed)
        m_onClosed(m_chosen);
}

void DeskMenu::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    finish();
}

void DeskMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeWith(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void DeskMenu::mousePressEvent(QMouseEvent *event)
{
    // A press on the shadow is a press outside the menu.
    if (!boxRect().contains(event->position())) {
        closeWith(std::nullopt);
        return;
    }
    QWidget::mousePressEvent(event);
}

void DeskMenu::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    paintBoxShadows(painter, box, cornerRadius, colors.popShadow());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.panel));
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    painter.setPen(QPen(QColor::fromRgba(colors.line), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius - 0.25, cornerRadius - 0.25);
}

DeskMenu *showDeskMenu(QList<DeskMenuAction> actions, QWidget *context, DeskMenuOptions options)
{
    auto *menu = new DeskMenu(std::move(actions), context, std::move(options.onClosed));
    const QPoint anchor = options.at.value_or(context->mapToGlobal(QPoint(0, context->height())));
    QScreen *screen = context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor, QSize(1 << 20, 1 << 20));
    menu->placeAt(anchor, available);
    menu->show();
    return menu;
}

} // namespace kestrovale
