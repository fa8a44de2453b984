/*
 * Lays out a settings row, with words on the left, an optional control on the right and a hairline
 * below, and makes the headed column that panels fill.
 */
#include "kestrovale/settings_window/settings_row.h"

#include "themed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

SettingsRow::SettingsRow(const QString &title, const QString &subtitle, QWidget *control, bool last,
                         QWidget *parent)
    : QWidget(parent), m_control(control), m_last(last)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(16);
    auto *words = new QVBoxLayout;
    words->setSpacing(3);
    words->addWidget(themedText(
        title, 13.5, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
    // An empty subtitle gets no label, so the title stays centred against the control without a
    // blank line below it.
    if (!subtitle.isEmpty())
        words->addWidget(themedText(
            subtitle, 12, QFont::Normal, [](const DeskColors &c) { return c.text2; }, this));
    row->addLayout(words, 1);
    if (control)
        row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
}

void SettingsRow::paintEvent(QPaintEvent *)
{
    if (m_last)
        return;
    QPainter painter(this);
    QPen pen(QColor::fromRgba(desk(this).line));
    pen.setWidthF(0.5);
    painter.setPen(pen);
    // A 0.5 wide pen centred 0.25 above the bottom stays inside the widget: at height 50 it covers
    // 49.5 to 50.
    painter.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
}

// The panel must not have a layout yet, since the new column becomes its layout. The panel owns
// the returned column, and callers append their rows to it.
QVBoxLayout *settingsPanelColumn(QWidget *panel, const QString &heading)
{
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *title = themedText(
        heading, 20, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, panel);
    title->setObjectName(u"settings-panel-heading"_s);
    column->addWidget(title);
    column->addSpacing(10);
    return column;
}

} // namespace kestrovale
