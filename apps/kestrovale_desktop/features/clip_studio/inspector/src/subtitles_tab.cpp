/*
 * Shows the caption style controls above a list with one `CueRow` per cue. User input goes
 * straight to the controller through callbacks, and `refresh` brings the project's state back into
 * the controls. `refreshRows` then matches the cues with the rows it already has, keyed by index
 * and start, so a row being typed in survives ordinary refreshes. `m_order` holds the keys in
 * display order and `m_rows` the row for each key; the two must be changed together. The
 * constructor leaves texts and rows empty until the first `refresh`.
 */
#include "subtitles_tab.h"

#include "cue_row.h"
#include "inspector_rules.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "refresh_helpers.h"
#include "style_tile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

// The order counts: tile `i` is made for entry `i`, and `refresh` pairs them again by the same
// index.
constexpr CaptionStyleKind styleKinds[] = {CaptionStyleKind::clean, CaptionStyleKind::karaoke,
                                           CaptionStyleKind::word, CaptionStyleKind::classic};

QString kindLabel(const l10n::AppLocalizations &texts, CaptionStyleKind kind)
{
    switch (kind) {
    case CaptionStyleKind::clean:
        return texts.editorCapClean();
    case CaptionStyleKind::karaoke:
        return texts.editorCapKaraoke();
    case CaptionStyleKind::word:
        return texts.editorCapWord();
    case CaptionStyleKind::classic:
        return texts.editorCapClassic();
    }
    // Reached only by a value outside the four cases, which gets an empty label.
    return {};
}

/// The hairline over the lines header.
class Hairline final : public QWidget
{
public:
    explicit Hairline(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The temporary painter ends with the statement. The colour is read at each paint, so a
        // repaint after a theme change shows the new one.
        QPainter(this).fillRect(rect(), QColor::fromRgba(desk(this).hairline));
    }
};

} // namespace

SubtitlesTab::SubtitlesTab(DesktopEditorController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("inspectorSubtitlesTab"));
    m_styleLabel = new SectionLabel(QString(), nullptr, this);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    for (int i = 0; i < int(std::size(styleKinds)); ++i) {
        // A copy for each turn of the loop, so each tile's callback keeps its own kind.
        const CaptionStyleKind kind = styleKinds[i];
        auto *tile = new StyleTile(
            QString(), [this, kind] { m_controller.setCaptionKind(kind); }, this);
        m_tiles.append(tile);
        // Two tiles to a row: index 2 lands in row 1, column 0.
        grid->addWidget(tile, i / 2, i % 2);
    }
    // Starts without options, because their labels need the localization scope; `refresh` supplies
    // them.
    m_position = new DeskSegmented<CaptionPosition>(
        {}, CaptionPosition::bottom,
        [this](CaptionPosition position) { m_controller.setCaptionPosition(position); }, true, true, this);
    m_position->setObjectName(QStringLiteral("inspectorCaptionPosition"));
    m_sizeLabel = new QLabel(this);
    m_size = new QSlider(Qt::Horizontal, this);
    m_size->setObjectName(QStringLiteral("inspectorCaptionSize"));
    // Both ends go through the same conversion as the values, which gives steps 35 to 160.
    m_size->setRange(captionSizeStep(smallestCaptionSize), captionSizeStep(largestCaptionSize));
    // Every movement writes, while dragging too; the model's own values are
    // put in with the signals blocked.
    connect(m_size, &QSlider::valueChanged, this,
            [this](int step) { m_controller.setCaptionSize(captionSizeOfStep(step)); });
    m_linesLabel = new SectionLabel(QString(), nullptr, this);
    m_add = new DeskIconButton(
        QStringLiteral("plusCircle"), [this] { m_controller.addCueAtPlayhead(); },
        {.iconSize = 17, .boxSize = 26}, this);
    m_add->setObjectName(QStringLiteral("inspectorAddLine"));
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("inspectorNoCaptions"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_lines = new QScrollArea(this);
    m_lines->setFrameShape(QFrame::NoFrame);
    m_lines->setWidgetResizable(true);
    m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lines->viewport()->setAutoFillBackground(false);
    auto *rowsContent = new QWidget;
    rowsContent->setAutoFillBackground(false);
    m_rowColumn = new QVBoxLayout(rowsContent);
    m_rowColumn->setContentsMargins(12, 0, 12, 12);
    m_rowColumn->setSpacing(6);
    // Keeps the rows at the top when they do not fill the height. Rows are inserted at indexes
    // before it, so it stays last.
    m_rowColumn->addStretch();
    m_lines->setWidget(rowsContent);

    auto *look = new QVBoxLayout;
    look->setContentsMargins(16, 14, 16, 14);
    look->setSpacing(10);
    look->addWidget(m_styleLabel);
    look->addLayout(grid);
    look->addWidget(m_position);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(10);
    sizeRow->addWidget(m_sizeLabel);
    sizeRow->addWidget(m_size, 1);
    look->addLayout(sizeRow);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 12, 8);
    header->addWidget(m_linesLabel, 1);
    header->addWidget(m_add);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(look);
    column->addWidget(new Hairline(this));
    column->addLayout(header);
    // The empty text and the list share this place with equal stretch; `refreshRows` shows exactly
    // one of them.
    column->addWidget(m_empty, 1);
    column->addWidget(m_lines, 1);
}

QList<CueRow *> SubtitlesTab::rows() const
{
    // The order comes from `m_order` because a `QHash` has none of its own. Each key in it has a
    // row once `refreshRows` has finished.
    QList<CueRow *> rows;
    for (const QString &key : m_order)
        rows.append(m_rows.value(key));
    return rows;
}

void SubtitlesTab::refresh()
{
    // The texts need the localization scope and the colours the theme scope. Without either one
    // nothing changes, and no rows are made.
    if (!l10n::LocalizationScope::of(this) || !DeskThemeScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskColors &colors = desk(this);
    const CaptionStyle &style = m_controller.project().captions.style;
    relabelIfChanged(*m_styleLabel, texts.editorCapStyle());
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setLabel(kindLabel(texts, styleKinds[i]));
        // The selection follows the project's style, not the tap, so a style changed elsewhere
        // shows here too.
        m_tiles[i]->setSelected(style.kind == styleKinds[i]);
    }
    const QList<SegmentOption<CaptionPosition>> positions = {{CaptionPosition::top, texts.clipPosTop()},
                                                             {CaptionPosition::center, texts.clipPosCenter()},
                                                             {CaptionPosition::bottom,
                                                              texts.clipPosBottom()}};
    if (!sameOptions(positions, m_position->options()))
        m_position->setOptions(positions);
    m_position->setValue(style.position);
    m_sizeLabel->setText(texts.editorCapSize());
    restyleIfChanged(*m_sizeLabel,
                     QStringLiteral("color: %1;").arg(QColor::fromRgba(colors.text2).name(QColor::HexArgb)));
    {
        // A stored size beyond the slider shows at its end and stays stored
        // until the user moves the slider.
        const QSignalBlocker quiet(m_size);
        // A stored 2.0 puts the slider at 160. With signals on, that move would write 1.6 back
        // over it, and a stored 1.234 would become 1.23.
        m_size->setValue(captionSizeStep(style.sizeScale));
    }
    relabelIfChanged(*m_linesLabel, texts.editorCapLines());
    if (m_add->options().tooltip != texts.editorCapAddLine())
        m_add->setTooltip(texts.editorCapAddLine());
    m_empty->setText(texts.editorCapEmpty());
    restyleIfChanged(*m_empty,
                     QStringLiteral("color: %1; padding: 0 24px;")
                         .arg(QColor::fromRgba(colors.text3).name(QColor::HexArgb)));
    refreshRows();
}

// Brings the rows in line with the cues in three steps: take or make a row for each cue, retire
// the rows left over, then lay the rows out again if their order changed. Rows that keep their key
// keep their field, with its cursor and selection.
void SubtitlesTab::refreshRows()
{
    const CaptionTrack &captions = m_controller.project().captions;
    const auto playhead = m_controller.activeLocalPlayhead();
    // Two cues may start together: when one goes, the other can inherit its
    // key. After a change of the count a row is kept only for the very cue
    // it showed, so it never writes its old text over another cue.
    const bool countChanged = captions.cues.size() != m_seenCount;
    m_seenCount = captions.cues.size();
    QStringList order;
    QHash<QString, CueRow *> rows;
    QList<CueRow *> gone;
    for (int i = 0; i < captions.cues.size(); ++i) {
        const CaptionCue &cue = captions.cues.at(i);
        const QString key = cueRowKey(i, cue);
        // Taking the row out of `m_rows` means that whatever is left there after the loop matched
        // no cue.
        CueRow *row = m_rows.take(key);
        // Say two cues start at 1 s, at indexes 0 and 1. When the first is removed, the second
        // moves to index 0 and finds the removed cue's row under "cue-0-1000"; the seen cue
        // differs, so it gets a new row. While the count stays the same a differing cue is
        // accepted, since editing the text makes it differ.
        if (row && countChanged && !(row->seenCue() == cue)) {
            gone.append(row);
            row = nullptr;
        }
        if (!row) {
            row = new CueRow(m_controller, i, cue, m_lines->widget());
            row->setObjectName(key);
        }
        // Must come after the comparison above, which needs the cue from the previous refresh.
        row->setSeenCue(cue);
        row->setActive(isActiveCue(captions, i, playhead));
        row->retranslate();
        order.append(key);
        rows.insert(key, row);
    }
    // Rows of cues that moved or went: a delete button may be mid-tap inside
    // one, so it leaves after the event.
    gone.append(m_rows.values());
    for (CueRow *row : std::as_const(gone)) {
        m_rowColumn->removeWidget(row);
        // Deletion waits for the event loop, so the row is taken out of the layout and hidden now
        // to vanish at once.
        row->hide();
        row->deleteLater();
    }
    // Replaced before the layout step, which looks up its rows here: a retired row can no longer
    // be found by its key.
    m_rows = rows;
    // A refresh that only moves the playhead leaves the keys alike and retires no row, so the
    // layout is not touched.
    if (order != m_order || !gone.isEmpty()) {
        // The kept rows leave the layout first, so the inserts below count from 0 with only the
        // stretch behind them.
        for (const QString &key : std::as_const(m_order))
            if (CueRow *kept = m_rows.value(key))
                m_rowColumn->removeWidget(kept);
        for (int i = 0; i < order.size(); ++i) {
            m_rowColumn->insertWidget(i, m_rows.value(order.at(i)));
            // A child made after its parent is already on screen stays hidden until it is shown
            // explicitly.
            m_rows.value(order.at(i))->show();
        }
        m_order = order;
    }
    const bool empty = captions.cues.isEmpty();
    m_empty->setVisible(empty);
    m_lines->setVisible(!empty);
}

} // namespace kestrovale
