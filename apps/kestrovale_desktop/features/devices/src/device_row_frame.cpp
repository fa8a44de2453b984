/*
 * Lays out one device row from ready-made parts. The tappable body comes first and takes the spare
 * width, followed by whichever optional widgets the row has. The constructor notes where the form
 * switch sits on that line, and each resize uses that position to move the switch between the main
 * line and a second line beneath it. Painting adds only the divider under the row.
 */
#include "kestrovale/devices/device_row_frame.h"

#include "device_row_body.h"
#include "elided_line.h"
#include "row_tick.h"

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>

namespace kestrovale {

namespace {

constexpr int rowHeight = 60;
constexpr int startInset = 16;
constexpr int glyphGap = 12;
constexpr int endGap = 16;
constexpr int trailingEnd = 4;

QWidget *bodyContent(const DeviceRowFrameParts &parts, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(glyphGap);
    if (parts.leading)
        row->addWidget(parts.leading, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    // Together with the stretch added after the texts, this centres them vertically, whether there
    // is one line or two.
    texts->addStretch();
    auto *name = new ElidedLine(
        parts.name, 17, QFont::Normal, [](const QWidget *w) { return desk(w).text; }, content);
    name->setObjectName(QStringLiteral("row-name"));
    texts->addWidget(name);
    if (parts.statusLine) {
        // Copied so that the colour callback does not depend on parts. Without a set colour, the
        // callback looks up the theme's secondary ink each time it is called.
        const std::optional<QRgb> colour = parts.statusColour;
        auto *status = new ElidedLine(
            *parts.statusLine, 13, QFont::Normal,
            [colour](const QWidget *w) { return colour.value_or(desk(w).text2); }, content);
        status->setObjectName(QStringLiteral("row-status"));
        texts->addWidget(status);
    }
    texts->addStretch();
    row->addLayout(texts, 1);
    return content;
}

} // namespace

DeviceRowFrame::DeviceRowFrame(DeviceRowFrameParts parts, QWidget *parent)
    : QWidget(parent), m_parts(std::move(parts))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_line = new QHBoxLayout;
    m_line->setSpacing(0);
    column->addLayout(m_line);
    m_secondLine = new QHBoxLayout;
    m_secondLine->setContentsMargins(switchIndent, 0, endGap, 8);
    column->addLayout(m_secondLine);

    // The body speaks for the tick unless the tick has a voice of its own;
    // a row whose tap no longer unticks offers unticking as an action.
    const bool tickSpeaksForItself = m_parts.ticked && m_parts.tickLabel;
    // A ticked row without a tickLabel passes checked = true here; with one, checked stays empty
    // and the RowTick below announces the state, so it is not read out twice. The untick label is
    // passed only when there is an onTick to run.
    m_body = new DeviceRowBody(
        bodyContent(m_parts, this),
        HoverRowOptions{.onTap = m_parts.onTap,
                        .height = rowHeight,
                        .insets = QMargins(startInset, 0, glyphGap, 0)},
        DeviceRowBodySpeech{.name = m_parts.name,
                            .value = m_parts.statusLine,
                            .checked = tickSpeaksForItself ? std::nullopt : m_parts.ticked,
                            .extraActionLabel = m_parts.onTick ? m_parts.untickLabel : std::nullopt,
                            .extraAction = m_parts.onTick},
        this);
    m_body->setObjectName(QStringLiteral("row-body"));
    m_line->addWidget(m_body, 1);

    bool trailing = false;
    for (QWidget *chip : std::as_const(m_parts.chips)) {
        m_line->addWidget(chip, 0, Qt::AlignVCenter);
        trailing = true;
    }
    // The switch's index on the main line: 1 after the body alone, 3 after the body and two chips.
    // Whatever is added later stands behind it, so the index holds while the switch is away; a
    // widget inserted ahead of it would break that.
    m_switchSlot = m_line->count();
    if (m_parts.formSwitch) {
        m_line->addWidget(m_parts.formSwitch, 0, Qt::AlignVCenter);
        trailing = true;
    }
    for (QWidget *mark : std::as_const(m_parts.marks)) {
        m_line->addWidget(mark, 0, Qt::AlignVCenter);
        trailing = true;
    }
    if (m_parts.ticked) {
        auto *tick = new RowTick(*m_parts.ticked, m_parts.onTick, this);
        tick->setObjectName(QStringLiteral("row-tick"));
        if (m_parts.tickLabel)
            tick->setAccessibleName(*m_parts.tickLabel);
        m_tick = tick;
        m_line->addWidget(tick, 0, Qt::AlignVCenter);
        trailing = true;
    }
    if (m_parts.more) {
        m_line->addWidget(m_parts.more, 0, Qt::AlignVCenter);
        trailing = true;
    }
    // Set last, since the margin depends on whether anything follows the body: 4 with a trailing
    // widget, 16 without. Moving the switch later does not change it.
    m_line->setContentsMargins(0, 0, trailing ? trailingEnd : endGap, 0);
}

void DeviceRowFrame::placeSwitch(bool inlineHere)
{
    // Most resizes do not cross the threshold, and moving the switch only on a real change keeps
    // it from being added to a layout twice.
    if (!m_parts.formSwitch || inlineHere == m_switchInline)
        return;
    m_switchInline = inlineHere;
    if (inlineHere) {
        m_secondLine->removeWidget(m_parts.formSwitch);
        // removeWidget takes out only the switch's own item, so the stretch is still there. takeAt
        // passes ownership to the caller, hence the delete; otherwise one more stretch would stay
        // behind each time the row narrowed and widened.
        while (QLayoutItem *left = m_secondLine->takeAt(0))
            delete left;
        m_line->insertWidget(m_switchSlot, m_parts.formSwitch, 0, Qt::AlignVCenter);
    } else {
        m_line->removeWidget(m_parts.formSwitch);
        // The leading alignment and the stretch after it hold the switch at the start side, in
        // right-to-left layouts too.
        m_secondLine->addWidget(m_parts.formSwitch, 0, Qt::AlignLeading);
        m_secondLine->addStretch();
    }
}

void DeviceRowFrame::resizeEvent(QResizeEvent *event)
{
    placeSwitch(event->size().width() >= inlineSwitchWidth);
    QWidget::resizeEvent(event);
}

void DeviceRowFrame::paintEvent(QPaintEvent *)
{
    if (m_parts.isLast)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen hairline(QColor::fromRgba(desk(this).line), 0.5);
    painter.setPen(hairline);
    // Centres the half-pixel pen on the last half pixel: at a height of 60, y is 59.75 and the
    // line covers 59.5 to 60.
    const double y = height() - 0.25;
    // Qt mirrors layouts but not a widget's own painting, so the inset is moved to the right side
    // by hand.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const double from = rightToLeft ? 0 : dividerStart;
    const double to = rightToLeft ? width() - dividerStart : width();
    painter.drawLine(QPointF(from, y), QPointF(to, y));
}

} // namespace kestrovale
