/*
 * Splits the editor's text into blocks and shows them as a scrolling column of clickable rows,
 * marking the one the read stands on. A new text, a change of the signal and a change of the show
 * model all lead to one refresh, which recomputes the blocks and version marks, rebuilds the rows
 * if either differs from the last build, and then moves the current mark. Rows therefore keep
 * their number, text and version mark for life, and a tap goes straight to the callback given at
 * construction.
 */
#include "kestrovale/editor_station/station_block_rail.h"

#include "station_elided_text.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/station_blocks.h"
#include "kestrovale/editor_model/station_version_marks.h"
#include "kestrovale/editor_station/station_keys.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb staleAmber = 0xFFFF9F0A;
constexpr int barWidth = 3;
constexpr int numberColumn = 26;

/// One block of the rail; a tap picks it.
class RailRow : public DeskControl
{
public:
    // The version mark is fixed here, so a changed one needs a new row. Texts and colours are
    // looked up through `parent`, which must already stand where they can be found.
    RailRow(const StationBlock &block, VersionMark::Kind mark, std::function<void(int)> onPick,
            QWidget *parent)
        : DeskControl(parent), m_number(block.number), m_onPick(std::move(onPick))
    {
        setObjectName(stationRailItemKey(block.number));
        setFixedHeight(StationBlockRail::rowHeight);
        setAccessibleName(block.text);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(0);
        m_numberText = new StationElidedText(11.5, QFont::Medium, this);
        // Starting from the label's own font keeps its size and weight; only the families change.
        QFont mono = m_numberText->font();
        mono.setFamilies(DeskType::monoFamilies());
        m_numberText->setFont(mono);
        m_numberText->setText(QString::number(block.number));
        // A fixed column lines up the texts after 9 and 10 alike, 12 + 26 = 38 pixels from the
        // row's start.
        m_numberText->setFixedWidth(numberColumn);
        row->addWidget(m_numberText);
        m_text = new StationElidedText(13, QFont::Normal, this);
        m_text->setText(block.text);
        row->addWidget(m_text, 1);
        // Any other kind adds no symbol and leaves its width to the text.
        if (mark == VersionMark::stale || mark == VersionMark::missing) {
            const l10n::AppLocalizations &texts = l10n::l10n(parent);
            const bool stale = mark == VersionMark::stale;
            auto *symbol = new QLabel(stale ? u"◐"_s : u"○"_s, this);
            symbol->setObjectName(stationRailMarkKey(block.number));
            symbol->setToolTip(stale ? texts.versionMarkStale() : texts.versionMarkMissing());
            // The symbol is a bare circle, so the tooltip's words also serve as its accessible
            // name.
            symbol->setAccessibleName(symbol->toolTip());
            const DeskColors &colors = desk(parent);
            setDeskInk(symbol, stale ? colors.ink(staleAmber) : colors.text2);
            row->addSpacing(6);
            row->addWidget(symbol);
        }
        // Gives the texts their first inks; `refresh` calls this only on a change, so a row that
        // starts out not current would otherwise never get them.
        setCurrent(false);
    }

    int number() const { return m_number; }
    bool current() const { return m_current; }
    void setCurrent(bool current)
    {
        m_current = current;
        const DeskColors &colors = desk(this);
        m_numberText->setInk(current ? colors.accent : colors.text3);
        m_text->setInk(current ? colors.text : colors.text2);
        m_text->setWeight(current ? QFont::DemiBold : QFont::Normal);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const DeskColors &colors = desk(this);
        if (isHovered())
            painter.fillRect(rect(), QColor::fromRgba(colors.hover));
        // Drawn after the hover ground, so the bar stays visible on a hovered row. In a row 220
        // wide it starts at 0, or at 217 in a right-to-left layout.
        if (m_current) {
            const int x = layoutDirection() == Qt::RightToLeft ? width() - barWidth : 0;
            painter.fillRect(QRect(x, 0, barWidth, height()), QColor::fromRgba(colors.accent));
        }
    }
    void interactionChanged() override { update(); }
    void tapped(QPointF) override
    {
        if (m_onPick) {
            // The pick may lead to this row being deleted, so a local copy runs instead of the
            // member that would go with it.
            const auto pick = m_onPick;
            pick(m_number);
        }
    }

private:
    int m_number;
    std::function<void(int)> m_onPick;
    bool m_current = false;
    StationElidedText *m_numberText;
    StationElidedText *m_text;
};

} // namespace

struct StationBlockRail::Private {
    QString rawText;
    // Both pointers turn null when their object is destroyed; `refresh` then works as if none had
    // been given.
    QPointer<LiveReadingSignal> signal;
    QPointer<DesktopShowModel> showModel;
    std::function<void(int)> onPick;
    ScopedConnection readListening;
    ScopedConnection showListening;
    // The blocks and marks the present rows were made from, compared by `refresh` to decide on a
    // rebuild.
    QList<StationBlock> blocks;
    QList<VersionMark::Kind> marks;
    bool built = false;
    // The block number last taken from the signal, kept even when no row carries it.
    std::optional<int> current;
    QScrollArea *scroll = nullptr;
    // Not owned here: the rows belong to the widget inside the scroll area.
    QList<RailRow *> rows;
};

StationBlockRail::StationBlockRail(QString rawText, LiveReadingSignal *signal, DesktopShowModel *showModel,
                                   std::function<void(int block)> onPick, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(stationRailKey.toString());
    d->rawText = std::move(rawText);
    d->signal = signal;
    d->showModel = showModel;
    d->onPick = std::move(onPick);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(6);
    QLabel *header = deskTextLine(l10n::l10n(this).editorChaptersTab(), 12, QFont::DemiBold, desk(this).text2,
                                  this);
    header->setContentsMargins(12, 0, 12, 0);
    // One line: a wrapping header would give the rail a height for its
    // width, and a modal card would shrink a fixed-height sheet to it.
    header->setWordWrap(false);
    column->addWidget(header);
    d->scroll = new QScrollArea(this);
    d->scroll->setFrameShape(QFrame::NoFrame);
    d->scroll->setWidgetResizable(true);
    d->scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(d->scroll, 1);

    if (signal)
        d->readListening = signal->observe([this] { refresh(); });
    if (showModel)
        d->showListening = showModel->observe([this] { refresh(); });
    // Builds the first rows, so the scroll area must exist by now.
    refresh();
}

StationBlockRail::~StationBlockRail() = default;

void StationBlockRail::setRawText(const QString &rawText)
{
    if (rawText == d->rawText)
        return;
    d->rawText = rawText;
    refresh();
}

// Asks the rows rather than the signal, so a block on air that the text does not contain gives no
// value.
std::optional<int> StationBlockRail::currentBlock() const
{
    for (const RailRow *row : d->rows)
        if (row->current())
            return row->number();
    return std::nullopt;
}

QList<int> StationBlockRail::rowNumbers() const
{
    QList<int> numbers;
    for (const RailRow *row : d->rows)
        numbers.append(row->number());
    return numbers;
}

void StationBlockRail::refresh()
{
    QList<StationBlock> blocks = stationBlocksOf(d->rawText);
    // Without a live read no script is handed on, and without a show model the device list is
    // empty.
    const bool live = d->signal && d->signal->isLive();
    QList<VersionMark::Kind> marks = stationVersionMarks(live ? d->signal->liveScript() : std::nullopt,
                                                         d->showModel ? d->showModel->rows()
                                                                      : QList<DeviceRow>());
    // An empty text gives empty lists equal to the initial ones; `built` still makes the first
    // call set up the list.
    if (!d->built || blocks != d->blocks || marks != d->marks) {
        d->built = true;
        d->blocks = std::move(blocks);
        d->marks = std::move(marks);
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Forgets the old rows before `setWidget` deletes them, so no dangling pointer is left for
        // the loop below.
        d->rows.clear();
        for (qsizetype i = 0; i < d->blocks.size(); ++i) {
            // The marks come from the live script and the blocks from the editor's text, so there
            // may be fewer marks than blocks.
            const VersionMark::Kind mark = i < d->marks.size() ? d->marks[i] : VersionMark::none;
            // Made under the rail, where the row finds its palette and texts; the layout then
            // moves it under `list`.
            auto *row = new RailRow(d->blocks[i], mark, d->onPick, this);
            column->addWidget(row);
            d->rows.append(row);
        }
        column->addStretch(1);
        // The old rows go with this; it happens on a change of the text, the
        // read or the show, never inside a row's own click.
        d->scroll->setWidget(list);
        // The scroll area fills what it holds; the bar's own ground shows through.
        list->setAutoFillBackground(false);
    }
    const std::optional<int> block = d->signal ? d->signal->block() : std::nullopt;
    // When the signal goes from block 3 to 4, row 3 loses the mark and row 4 gains it. With no
    // block, no row compares equal and all are unmarked.
    for (RailRow *row : d->rows) {
        const bool current = block == row->number();
        if (current != row->current())
            row->setCurrent(current);
        // Scrolls only when the block has changed, so other refreshes leave the operator's own
        // scrolling alone. The margin of one row height keeps a neighbour in sight.
        if (current && block != d->current)
            d->scroll->ensureWidgetVisible(row, 0, StationBlockRail::rowHeight);
    }
    // Stored after the loop, which still compares with the previous block.
    d->current = block;
}

} // namespace kestrovale
