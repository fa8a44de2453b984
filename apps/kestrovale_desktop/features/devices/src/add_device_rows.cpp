/*
 * Builds the status line and the two kinds of row shown while a device is being added. Both row
 * builders take the same path: they make a content widget, fill a column of texts, have fillRow
 * set the icon, the texts and the end mark side by side, and wrap the result in a HoverRow that
 * brings the fixed height, the insets and the tap. Colours come from the parent's desk palette
 * when the row is built, except for the two texts of a nearby row, which are given functions that
 * look the colour up from a widget.
 */
#include "add_device_rows.h"

#include "busy_spinner.h"
#include "elided_line.h"

#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/add_device_sheet.h"

#include <QBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace kestrovale {

AddDeviceStatusLine::AddDeviceStatusLine(const QString &text, bool busy, QWidget *parent)
    : QWidget(parent), m_busy(busy)
{
    const DeskColors &colors = desk(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The mark is chosen once, here. Nothing swaps it later, so going from busy to done takes a
    // new status line. Top alignment holds the mark at the upper edge when the text is taller than
    // the mark.
    if (busy)
        row->addWidget(new BusySpinner(colors.text2, markSide, 1.8, this), 0, Qt::AlignTop);
    else
        row->addWidget(
            new DeskIcon(
                DeskIconSpec{.name = u"check"_s, .size = markSide, .color = doneColor, .stroke = 2.2}, this),
            0, Qt::AlignTop);
    m_text = deskTextLine(text, 14, QFont::DemiBold, colors.text, this);
    m_text->setObjectName(addDeviceStatusKey.toString());
    row->addWidget(m_text, 1);
}

QString AddDeviceStatusLine::text() const
{
    // The label holds the only copy of the text.
    return m_text->text();
}

namespace {

/// The icon, the texts and the end mark of a row, laid out in `content`.
void fillRow(QWidget *content, DeskIcon *leading, QWidget *texts, DeskIcon *trailing)
{
    // Creating the layout on `content` also makes `content` the parent of whatever is added. Only
    // the texts stretch, so they take the spare width and push the end mark to the far edge.
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(leading, 0, Qt::AlignVCenter);
    row->addWidget(texts, 1, Qt::AlignVCenter);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
}

} // namespace

QWidget *addDeviceChoiceRow(AddDeviceChoice choice, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    auto *content = new QWidget(parent);
    auto *texts = new QWidget(content);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(deskTextLine(choice.title, 14, QFont::DemiBold, colors.text, texts));
    // A detail that is present but empty still counts: it adds a label and gives the row the
    // taller height below.
    if (choice.detail) {
        QLabel *detail = deskTextLine(*choice.detail, 12, QFont::Normal, colors.text2, texts);
        // Two lines at most: the row keeps its height.
        detail->setMaximumHeight(2 * detail->fontMetrics().lineSpacing());
        column->addWidget(detail);
    }
    fillRow(
        content,
        new DeskIcon(
            DeskIconSpec{.name = choice.icon, .size = 18, .color = choice.iconColor.value_or(colors.text)},
            content),
        texts,
        new DeskIcon(DeskIconSpec{.name = u"chevronRight"_s, .size = 14, .color = colors.text3}, content));
    // The choice was taken by value, so its callback can be moved out here. The height still reads
    // `detail`, which the move leaves alone.
    return new HoverRow(content,
                        HoverRowOptions{.onTap = std::move(choice.onTap),
                                        .height = choice.detail ? 58 : 44,
                                        .radius = 10,
                                        .insets = QMargins(12, 0, 12, 0)},
                        parent);
}

QString nearbyKindIcon(DeviceKind kind)
{
    // Kinds not named here fall to the phone icon, so a kind added to the enum later shows as a
    // phone until it gets a case.
    switch (kind) {
    case DeviceKind::tablet:
        return u"tablet"_s;
    case DeviceKind::desktop:
    case DeviceKind::tv:
        return u"monitor"_s;
    default:
        return u"phone"_s;
    }
}

QWidget *addDeviceNearbyRow(const NearbyRow &row, std::function<void()> onTap, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    auto *content = new QWidget(parent);
    auto *texts = new QWidget(content);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto *name = new ElidedLine(
        row.device.name, 14, QFont::Medium, [](const QWidget *w) { return desk(w).text; }, texts);
    name->setObjectName(u"nearby-name"_s);
    auto *status = new ElidedLine(
        row.status, 12, QFont::Normal, [](const QWidget *w) { return desk(w).text2; }, texts);
    status->setObjectName(u"nearby-status"_s);
    column->addWidget(name);
    column->addWidget(status);
    // This picks only the end mark and its colour. Whether the row can be tapped depends on
    // `row.tap`, so a linked device may show the check and still take a tap.
    const bool linked = row.device.linked;
    fillRow(
        content,
        new DeskIcon(DeskIconSpec{.name = nearbyKindIcon(row.device.kind), .size = 18, .color = colors.text2},
                     content),
        texts,
        new DeskIcon(DeskIconSpec{.name = linked ? u"check"_s : u"chevronRight"_s,
                                  .size = 14,
                                  .color = linked ? AddDeviceStatusLine::doneColor : colors.text3},
                     content));
    // For NearbyTap::none the row gets an empty function and the caller's callback is dropped
    // unused.
    auto *hover = new HoverRow(content,
                               HoverRowOptions{.onTap = row.tap == NearbyTap::none ? std::function<void()>()
                                                                                   : std::move(onTap),
                                               .height = 48,
                                               .radius = 10,
                                               .insets = QMargins(12, 0, 12, 0)},
                               parent);
    // The device id makes the name differ from row to row, so one device's row can be found by
    // prefix and id.
    hover->setObjectName(addDeviceNearbyKeyPrefix.toString() + row.device.id);
    hover->setAccessibleName(row.device.name + u", "_s + row.status);
    return hover;
}

} // namespace kestrovale
