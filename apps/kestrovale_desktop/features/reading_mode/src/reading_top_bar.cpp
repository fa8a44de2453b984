/*
 * Paints and wires the title bar of reading mode: a title that shrinks, a pill button, a divider
 * and the window's caption buttons in one row. Presses and double clicks that reach the bar itself
 * go first to the window drag helpers with the window manager, and to QWidget only if the helpers
 * do not take them. The pill button measures and paints with the same font and spacing constants,
 * so its size hint fits what it draws.
 */
#include "reading_top_bar.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/shell/window_caption_buttons.h"
#include "kestrovale/shell/window_drag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double studioIcon = 18;
constexpr double studioPadding = 16;
constexpr double studioGap = 8;

QFont studioFont(const QWidget *widget)
{
    QFont font = widget->font();
    setLogicalPixelSize(font, 16);
    font.setWeight(QFont::DemiBold);
    return font;
}

/// A title that keeps to one line and ends in an ellipsis when narrow.
class ElidedTitle final : public QLabel
{
public:
    using QLabel::QLabel;
    // A label without word wrap asks for its full text width as its minimum. Zero lets the layout
    // squeeze the title, and paintEvent then elides it.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // Elided only while painting, so text() keeps the full title and a wider bar shows it
        // again.
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace

StudioButton::StudioButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(u"reading-mode-studio"_s);
    setText(l10n::l10n(parent ? parent : this).studioMode());
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

QSize StudioButton::sizeHint() const
{
    const QFontMetricsF metrics(studioFont(this));
    // The fixed parts come to 32 + 18 + 8 = 58. A text 60.3 wide gives 118.3, rounded up to 119 so
    // the label is not short of room.
    const double width = studioPadding * 2 + studioIcon + studioGap + metrics.horizontalAdvance(text());
    return QSize(std::max(48, int(std::ceil(width))), 48);
}

void StudioButton::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath pill;
    // A radius of half the height makes both ends half circles, 24 at the hinted height of 48.
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(pill, QColor::fromRgba(isDown() || underMouse() ? colors.hover : colors.fill2));
    // The ring marks keyboard focus only, not the focus a click leaves.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(QColor::fromRgba(colors.accent), 2));
        // A pen 2 px wide straddles its path, so moving the path in by 1 keeps the ring inside the
        // button.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), box.height() / 2 - 1, box.height() / 2 - 1);
    }
    const QFont font = studioFont(this);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const double contentWidth = studioIcon + studioGap + textWidth;
    // Icon, gap and text are centred as one block. With a button 150 wide and a text of 60 the
    // block is 86, so x is 32: the icon starts at 32 and the text at 58. From right to left the
    // places mirror, with the icon at 100 and the text at 32.
    double x = (box.width() - contentWidth) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double iconX = rtl ? box.width() - x - studioIcon : x;
    paintVectorIcon(painter, deskIconPath(u"monitor"), QPointF(iconX, (box.height() - studioIcon) / 2),
                    studioIcon, QColor::fromRgba(colors.text), iconGridStroke, false);
    x += studioIcon + studioGap;
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colors.text));
    const QRectF textBox(rtl ? box.width() - x - textWidth : x, 0, textWidth + 1, box.height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
}

ReadingTopBar::ReadingTopBar(WindowManagement *manager, std::function<void()> toStudio, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(u"reading-top-bar"_s);
    setMinimumHeight(minHeight);
    const DeskColors &colors = desk(parent ? parent : this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 8, 9); // 1 px of the bottom is the separator
    row->setSpacing(12);

    auto *title = new ElidedTitle(l10n::l10n(parent ? parent : this).readingMode(), this);
    title->setObjectName(u"reading-mode-title"_s);
    QFont font = title->font();
    setLogicalPixelSize(font, 20);
    font.setBold(true);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colors.text));
    title->setPalette(palette);
    // The title is part of the drag area: let its presses reach the bar.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stretch gives the title all spare width, which keeps the buttons at the far end and
    // leaves a wide area to drag.
    row->addWidget(title, 1);

    auto *studio = new StudioButton(this);
    connect(studio, &QAbstractButton::clicked, this, [toStudio = std::move(toStudio)] {
        if (toStudio)
            toStudio();
    });
    row->addWidget(studio);

    auto *divider = new QWidget(this);
    divider->setObjectName(u"reading-top-bar-divider"_s);
    divider->setFixedSize(1, 24);
    // A plain QWidget paints no background of its own; with this it fills itself with the
    // palette's Window colour set below.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, QColor::fromRgba(colors.line));
    divider->setPalette(dividerPalette);
    row->addWidget(divider);

    row->addWidget(new WindowCaptionButtons(manager, 48, this));
}

void ReadingTopBar::mousePressEvent(QMouseEvent *event)
{
    // A press that is not taken goes to QWidget, which ignores it and so lets it pass on to the
    // parent.
    if (!pressMovesWindow(m_manager, event))
        QWidget::mousePressEvent(event);
}

void ReadingTopBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!doubleClickMaximizes(m_manager, event))
        QWidget::mouseDoubleClickEvent(event);
}

void ReadingTopBar::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(colors.titlebar));
    // Fills the bottom pixel row that the layout's lower margin keeps free.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(colors.line));
}

} // namespace kestrovale
