/*
 * Draws the library's sidebar: a scrolling list of sections and rows over a fixed footer. Each
 * change of parameters runs rebuild, which lays the list again from railSections but reuses the
 * rows, labels and hint that already exist. It needs localization and a theme, found through the
 * widget's surroundings; while either is lacking it only marks itself pending, and event tries
 * again when the parent changes or the rail is shown.
 */
#include "kestrovale/library_view/sources_rail.h"

#include "rail_footer.h"
#include "rail_hint.h"
#include "rail_row_binding.h"
#include "rail_row_view.h"

#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

constexpr int listSide = 10;
constexpr int listTop = 12;
constexpr int listBottom = 12;
/// Section labels and hints line up with the rows' tiles.
constexpr int labelInset = 10;
constexpr int sectionGap = 14;
constexpr int labelGap = 6;
constexpr int hintGap = 8;
constexpr int rowGap = 2;

/// Holds a label or hint `labelInset` in from the rows' edge.
QLayout *inset(QWidget *widget)
{
    // Made without a parent: the addLayout call that receives it takes it over. The widget inside
    // keeps its own parent and outlives this layout.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(labelInset, 0, labelInset, 0);
    row->addWidget(widget);
    return row;
}

} // namespace

SourcesRail::SourcesRail(SourcesRailParams params, QWidget *parent)
    : QWidget(parent), m_params(std::move(params))
{
    setFixedWidth(railWidth);
    auto *outer = new QVBoxLayout(this);
    // One pixel stays clear for the border on the right.
    outer->setContentsMargins(0, 0, 1, 0);
    outer->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width, which is why a horizontal scroll bar can be turned
    // off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    m_column = new QVBoxLayout(list);
    m_column->setContentsMargins(listSide, listTop, listSide, listBottom);
    m_column->setSpacing(0);
    m_scroll->setWidget(list);
    // After setWidget, which fills the list's background: the rail's own
    // colour shows through.
    list->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    m_footer = new RailFooter(this);
    outer->addWidget(m_footer);
    rebuild();
}

SourcesRail::~SourcesRail() = default;

void SourcesRail::setParams(SourcesRailParams params)
{
    m_params = std::move(params);
    rebuild();
}

QWidget *SourcesRail::row(const QString &railId) const
{
    return m_rows.value(railId);
}

SectionLabel *SourcesRail::sectionLabel(int kind)
{
    // The reference points into the map, so a new label is stored by the assignment below. Each
    // kind gets one label, made on first use and kept afterwards, even while its section is
    // hidden.
    SectionLabel *&label = m_sectionLabels[kind];
    if (!label)
        label = new SectionLabel(QString(), nullptr, m_scroll->widget());
    return label;
}

void SourcesRail::rebuild()
{
    // Texts and colours come from the surroundings, which may not be in place when the constructor
    // calls this. Returning before anything is touched leaves the old list whole.
    if (!l10n::AppLocalizations::of(this) || !DeskThemeScope::of(this)) {
        m_rebuildPending = true;
        return;
    }
    m_rebuildPending = false;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_footer->retranslate();
    m_footer->setOnAddDevice(m_params.onAddDevice);

    // The layout is laid again; the widgets it held stay where they are
    // wanted and are taken away where not.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QLayout *inner = item->layout())
            while (QLayoutItem *held = inner->takeAt(0))
                delete held;
        delete item;
    }
    QWidget *list = m_scroll->widget();
    QSet<QWidget *> shown;
    QHash<QString, RailRowView *> rows;
    const QList<RailSection> sections = railSections(m_params.thisMac, m_params.devices, m_params.collections,
                                                     m_params.sourceStates);
    for (const RailSection &section : sections) {
        // The devices section is the only one without a gap above it, the list's top margin
        // serving instead.
        if (section.kind != RailSectionKind::myDevices)
            m_column->addSpacing(sectionGap);
        SectionLabel *label = sectionLabel(int(section.kind));
        label->setLabel(railSectionLabel(texts, section.kind));
        m_column->addLayout(inset(label));
        shown.insert(label);
        m_column->addSpacing(labelGap);
        if (section.kind == RailSectionKind::screens) {
            if (!m_screensHint)
                m_screensHint = new RailHint(QString(), list);
            m_screensHint->setText(texts.railScreensHint());
            m_column->addLayout(inset(m_screensHint));
            shown.insert(m_screensHint);
            m_column->addSpacing(hintGap);
        }
        for (const RailRow &row : section.rows) {
            // A rail id names one row; a repeated one is left out.
            if (rows.contains(row.railId))
                continue;
            // Taking the view out of m_rows does two things: the row is reused with its id, and
            // whatever is still in m_rows after the loop is a row no longer wanted. With rows A
            // and B before and only B now, A is left over.
            RailRowView *view = m_rows.take(row.railId);
            if (!view)
                view = new RailRowView(list);
            view->setBinding(railRowBinding(row, m_params));
            rows.insert(row.railId, view);
            m_column->addWidget(view);
            m_column->addSpacing(rowGap);
            shown.insert(view);
        }
    }
    m_column->addStretch(1);

    // A row that goes may be the one whose drop or tap is running now.
    for (RailRowView *gone : std::as_const(m_rows)) {
        gone->hide();
        gone->deleteLater();
    }
    // Has to follow the loop above, which needs the old map to find the rows that went.
    m_rows = std::move(rows);
    for (SectionLabel *label : std::as_const(m_sectionLabels))
        label->setVisible(shown.contains(label));
    if (m_screensHint)
        m_screensHint->setVisible(shown.contains(m_screensHint));
    // Widgets added to a parent that is already visible stay hidden until shown, so new rows need
    // this call.
    for (QWidget *widget : std::as_const(shown))
        widget->show();
}

bool SourcesRail::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        // Only a rebuild that was put off is made up for here; an ordinary show leaves the list as
        // it is.
        if (m_rebuildPending)
            rebuild();
        break;
    case QEvent::LanguageChange:
        // The texts are set during rebuild, so a new language needs a full one. It still puts
        // itself off if the surroundings are missing.
        rebuild();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SourcesRail::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(colors.rail));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(colors.line), 0.5));
    // The line fills the right half of the pixel that the outer layout leaves clear: at width 200
    // it is centred on 199.75 and covers 199.5 to 200, so no row paints over it.
    painter.drawLine(QPointF(width() - 0.25, 0), QPointF(width() - 0.25, height()));
}

} // namespace kestrovale
