/*
 * Shows a document's blocks as a column of rows, painting their text itself and laying one shared
 * editing field over the current block. m_rows runs parallel to the model's blocks. Model signals
 * update it and lower m_validFrom, the first row whose position may be stale; layoutRows() then
 * places rows from there on, measures those near the visible band and moves the widgets that
 * belong to them. Rows further away keep estimated heights until an idle timer measures them. When
 * measuring changes heights above the band, shiftAbove() reports the pixels, so that the view can
 * stay on the same text.
 */
#include "kestrovale/editor/doc_page.h"

#include "row_fades.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/domain/script_cue.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/keys.h"
#include "kestrovale/editor/marker_row.h"
#include "kestrovale/editor/post_frame.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

// How long one idle pass may measure before it lets the loop breathe.
constexpr qint64 idleBudgetNs = 6'000'000;

} // namespace

DocPage::DocPage(DocModel *model, FormattedClipboard clipboard, DocPageOptions options, QWidget *parent)
    : QWidget(parent), m_model(model), m_options(std::move(options))
{
    setObjectName(EditorKeys::page.toString());
    // The hover of the new paragraph line needs move events without a pressed button.
    setMouseTracking(true);
    // Keyboard focus belongs to the field; mousePressEvent() hands it over.
    setFocusPolicy(Qt::NoFocus);
    m_field = new BlockField(model, std::move(clipboard), this);
    m_field->setEditable(!m_options.readOnly);
    m_field->setRichEditing(m_options.canFormat);
    m_field->setFormatShortcuts(m_options.canFormat);
    // The field is as tall as its text: the wheel over it scrolls the page.
    m_field->viewport()->installEventFilter(this);
    // Escape ends the station's edit of a block.
    m_field->installEventFilter(this);
    m_trash = new DeskIconButton(
        QStringLiteral("trash"), [this] { removeCurrent(); }, {.iconSize = 14, .boxSize = trashBox}, this);
    m_trash->setObjectName(EditorKeys::blockTrash.toString());
    m_trash->hide();
    m_postFrame = new PostFrame(
        this, [this] { layoutRows(); }, this);
    // One step of a fade reaches a row in three places: the painted body, the field if it shows
    // that block, and the chips.
    m_fades = new RowFades(
        [this](quint64 serial) {
            repaintRow(m_model->indexOf(serial));
            if (serial == m_field->serial())
                fadeField();
            fadeMarkerRow(serial);
        },
        this);
    connect(qApp, &QApplication::focusChanged, this, &DocPage::focusMoved);
    // A single shot of zero milliseconds fires once the event loop has handled what was waiting.
    // measureIdle() starts it again while unmeasured rows remain, so input is served between two
    // passes.
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &DocPage::measureIdle);

    connect(m_field, &BlockField::neededHeightChanged, this, [this] {
        const qsizetype index = m_model->indexOf(m_field->serial());
        if (index < 0)
            return;
        touch(index);
        layoutRows();
        update();
    });
    // A cursor that moves while the field has no focus does not scroll the page.
    connect(m_field, &QTextEdit::cursorPositionChanged, this, [this] {
        if (m_field->hasFocus())
            ensureCaretVisible();
    });
    connect(m_model, &DocModel::reset, this, &DocPage::rebuildRows);
    connect(m_model, &DocModel::blockInserted, this, &DocPage::blockInserted);
    connect(m_model, &DocModel::blockRemoved, this,
            [this](qsizetype index, quint64) { blockRemoved(index); });
    connect(m_model, &DocModel::blockChanged, this, &DocPage::blockChanged);
    connect(m_model, &DocModel::currentChanged, this, &DocPage::currentChanged);
    connect(m_model, &DocModel::focusRequested, this, &DocPage::focusRequested);
    rebuildRows();
}

DocPage::~DocPage() = default;

// ---- geometry -------------------------------------------------------------------

int DocPage::columnLeft() const
{
    // The page is centred and at most maxWidth wide; in a narrower widget it takes the full width
    // and the left margin is zero.
    const int page = std::min(width(), maxWidth);
    return (width() - page) / 2 + insetLeft + gutterWidth;
}

int DocPage::columnWidth() const
{
    const int page = std::min(width(), maxWidth);
    // The 6 is the gap between the text and the trash button, as in placeField(). The floor of 40
    // keeps the wrapping width positive in a very narrow widget.
    return std::max(40, page - insetLeft - insetRight - gutterWidth - trashBox - 6);
}

QRect DocPage::bodyRect(qsizetype index) const
{
    const BlockRow &row = m_rows[size_t(index)];
    // Rounded up, so that a fractional text height is covered to its last pixel.
    return QRect(columnLeft(), row.bodyTop(), columnWidth(), int(std::ceil(row.bodyHeight)));
}

QRect DocPage::gutterRect(qsizetype index) const
{
    const BlockRow &row = m_rows[size_t(index)];
    // Beside a row with chips the controls start a fixed 34 pixels down; without chips they start
    // just below the row's inset.
    const int top = row.markerRow ? row.y + 34 : row.y + BlockRow::verticalInset + 3;
    return QRect(columnLeft() - gutterWidth, top, gutterWidth, 24);
}

QRect DocPage::newParagraphRect() const
{
    // Painting, hover and clicks all ask this method, and an empty rectangle contains no point, so
    // the line disappears and stops reacting in one go.
    if (m_options.readOnly || m_rows.empty() || presentation() == OnAirPresentation::station)
        return {};
    const BlockRow &last = m_rows.back();
    // In line with the text, which stands one document margin in.
    const int margin = int(m_field->document()->documentMargin());
    // The line starts 8 pixels below the last row and is 8 shorter than newParagraphHeight, so it
    // ends where the space that contentHeight() adds for it ends.
    return QRect(columnLeft() + margin, last.y + last.height() + 8, columnWidth() - margin,
                 newParagraphHeight - 8);
}

int DocPage::contentHeight() const
{
    // A positive bottom slack replaces the bottom inset, while the top slack is added to the top
    // inset. With rows present the top part is already inside last.y, because layoutRows() starts
    // the first row below it.
    const int bottom = m_bottomSlack > 0 ? m_bottomSlack : insetBottom;
    if (m_rows.empty())
        return insetTop + m_topSlack + bottom;
    const BlockRow &last = m_rows.back();
    const bool newParagraph = !m_options.readOnly && presentation() != OnAirPresentation::station;
    return last.y + last.height() + (newParagraph ? newParagraphHeight : 0) + bottom;
}

qsizetype DocPage::rowAt(int y) const
{
    // Finds the first row that starts below y; the one before it is the candidate. This needs the
    // rows in ascending y. With rows at 20 and 50, 30 and 40 high, y 49 gives row 0, while y 10
    // and y 90 give -1, being above the first and just past the last.
    const auto after = std::upper_bound(m_rows.cbegin(), m_rows.cend(), y,
                                        [](int at, const BlockRow &row) { return at < row.y; });
    if (after == m_rows.cbegin())
        return -1;
    const qsizetype index = qsizetype(after - m_rows.cbegin()) - 1;
    return y < m_rows[size_t(index)].y + m_rows[size_t(index)].height() ? index : -1;
}

bool DocPage::settled() const
{
    // False while a layout or a split of the field is still waiting, so geometry read then may yet
    // change.
    return !m_postFrame->pending() && !m_field->splitPending();
}

void DocPage::setVisibleBand(int top, int height)
{
    if (top == m_visibleTop && height == m_visibleHeight)
        return;
    m_visibleTop = top;
    m_visibleHeight = height;
    // Scrolling brings other rows near the band, and these now need measured heights and chips.
    layoutRows();
}

// ---- rows -----------------------------------------------------------------------

qreal DocPage::estimate(qsizetype index) const
{
    const QString &text = m_model->block(index).text();
    // Takes a character as 0.48 of the pixel size wide on average. Were that size 20, a column of
    // 480 would hold 480 / 9.6 = 50 characters a line; 120 characters then make ceil(2.4) = 3
    // lines, and one line break among them makes 4. Empty text counts as one line.
    const qreal perLine = std::max<qreal>(1, columnWidth() / (BodyStyle::pixelSize * 0.48));
    const qreal lines = std::max<qreal>(1, std::ceil(text.size() / perLine) + text.count(u'\n'));
    return lines * BodyStyle::pixelSize * BodyStyle::lineHeightPercent / 100.0 + 8
        + 2 * BodyStyle::verticalInset;
}

void DocPage::rebuildRows()
{
    m_view.clear();
    m_rows.clear();
    // Hidden first, so that a chip with the focus lets it go while its
    // row still exists.
    for (const auto &[serial, row] : m_markerRows) {
        row->hide();
        row->deleteLater();
    }
    m_markerRows.clear();
    m_rows.reserve(size_t(m_model->blockCount()));
    // currentChanged() needs the serial that was current before, to take the add buttons from its
    // row.
    m_lastCurrent = m_model->currentSerial();
    for (qsizetype i = 0; i < m_model->blockCount(); ++i) {
        const DocBlock &block = m_model->block(i);
        // The height is an estimate until measure() runs, and y is set by layoutRows() below.
        m_rows.push_back(
            {.serial = block.serial(), .markerRow = showsMarkerRow(i), .bodyHeight = estimate(i)});
    }
    refreshPreview();
    m_validFrom = 0;
    // The field lets go of the old block here; layoutRows() puts it on the current one through
    // placeField().
    m_field->showBlock(nullptr, false);
    m_fades->clear();
    m_numbersValid = false;
    if (m_stationActions) {
        m_stationActions->hide();
        m_stationActions->deleteLater();
        m_stationActions = nullptr;
    }
    m_actionsFor = 0;
    m_shownPlace.reset();
    m_shownSelected.reset();
    m_rowsNew = true;
    // Sets colours and fonts on the new rows' blocks and marks the heights unmeasured, so it has
    // to come before the layout.
    restyle();
    liveChanged();
    syncStationActions();
    layoutRows();
    update();
}

void DocPage::blockInserted(qsizetype index)
{
    const DocBlock &block = m_model->block(index);
    // restyle() coloured the notes of the blocks that existed when it ran; a later block gets its
    // colour here.
    if (const DeskThemeScope *scope = DeskThemeScope::of(this))
        m_model->block(index).controller().setNoteColor(QColor::fromRgba(scope->colors().text2));
    // Goes in at the model's index, which keeps both lists parallel. Its position and those of the
    // rows below follow in the requested layout.
    m_rows.insert(m_rows.begin() + index,
                  BlockRow{.serial = block.serial(),
                           .markerRow = showsMarkerRow(index),
                           .bodyHeight = estimate(index)});
    m_numbersValid = false;
    touch(index);
    m_postFrame->request({});
    update();
    liveRowsMoved();
}

void DocPage::blockRemoved(qsizetype index)
{
    // Read before the row is erased: the cached text layout, the fade and the chips are all found
    // by this serial.
    const quint64 serial = m_rows[size_t(index)].serial;
    m_view.forget(serial);
    m_fades->forget(serial);
    m_numbersValid = false;
    if (const auto found = m_markerRows.find(serial); found != m_markerRows.end()) {
        found->second->hide();
        found->second->deleteLater();
        m_markerRows.erase(found);
    }
    m_rows.erase(m_rows.begin() + index);
    // The index is at most the new row count, so m_validFrom stays within bounds even when the
    // last row went. Removing index 4 of 5 rows leaves 4 rows and m_validFrom at 4 or lower.
    touch(index);
    m_postFrame->request({});
    update();
    liveRowsMoved();
}

void DocPage::blockChanged(quint64 serial)
{
    // A serial no longer in the model, or one that has no row yet, is skipped.
    const qsizetype index = m_model->indexOf(serial);
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    BlockRow &row = m_rows[size_t(index)];
    row.markerRow = showsMarkerRow(index);
    // The old height stays in use until the next layout measures the row again.
    row.measured = false;
    m_numbersValid = false;
    touch(index);
    if (MarkerRow *markers = markerRow(serial))
        markers->sync(offersMarkerAdd(index));
    // A change of the text can make the proposed edit apply or stop applying.
    if (m_preview && m_preview->serial == serial)
        refreshPreview();
    // The field repaints its own text; other rows are painted by the page.
    if (serial != m_field->serial())
        update(QRect(0, row.y, width(), row.height()));
    m_postFrame->request({});
}

// Rows before m_validFrom have a correct y. This method just lowers the mark; layoutRows() raises
// it to the row count once the positions are set.
void DocPage::touch(qsizetype index)
{
    m_validFrom = std::min(m_validFrom, index);
}

void DocPage::measure(BlockRow &row, qsizetype index)
{
    const qreal width = columnWidth();
    // The field's height is taken as the whole body height, since that is what stands on screen.
    // The view reports the text alone, so the inset above and below is added to it.
    if (row.serial == m_field->serial() && m_field->isVisible())
        row.bodyHeight = m_field->neededHeight();
    else
        row.bodyHeight = m_view.height(m_model->block(index), width) + 2 * BodyStyle::verticalInset;
    row.measured = true;
    // Kept so that layoutRows() can tell a height taken at another column width from a current
    // one.
    row.measuredWidth = width;
}

qsizetype DocPage::unmeasuredRows() const
{
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const BlockRow &row) { return !row.measured; });
}

void DocPage::layoutRows()
{
    // rebuildRows() calls back into this method, but with equal counts by then, so the recursion
    // ends after one round.
    if (m_rows.size() != size_t(m_model->blockCount()))
        return rebuildRows();
    const qreal width = columnWidth();
    const int before = contentHeight();
    // Rows whose height was taken at another width are estimates again.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].measured && m_rows[i].measuredWidth != width) {
            m_rows[i].measured = false;
            touch(qsizetype(i));
        }
    }
    const qsizetype current = m_model->currentIndex();
    // Placed before measuring, so that the current row can take its height from the field, and
    // once more after the passes, when the rows above may have moved it.
    placeField();
    int shift = 0;
    // A measured height moves the rows below and can bring others near the band. Placing and
    // measuring therefore repeat until a pass changes no height, three times at most.
    for (int pass = 0; pass < 3; ++pass) {
        // Positions from the first row that changed on.
        int y = m_validFrom > 0 ? m_rows[size_t(m_validFrom - 1)].y + m_rows[size_t(m_validFrom - 1)].height()
                                : insetTop + m_topSlack;
        // With m_validFrom at 3, rows 0 to 2 keep their places and row 3 starts at the bottom of
        // row 2.
        for (size_t i = size_t(m_validFrom); i < m_rows.size(); ++i) {
            m_rows[i].y = y;
            y += m_rows[i].height();
        }
        m_validFrom = qsizetype(m_rows.size());
        // The current row and those near the band, measured.
        const int from = m_visibleTop - m_visibleHeight;
        // The reach is one band height above and one below: a band at 1000 of height 600 covers
        // 400 to 2200. Rows are thus measured before they scroll into view.
        const int to = m_visibleTop + 2 * std::max(m_visibleHeight, 1);
        bool changed = false;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            BlockRow &row = m_rows[i];
            const bool near = row.y + row.height() >= from && row.y <= to;
            if (row.measured || !(near || qsizetype(i) == current))
                continue;
            const int old = row.height();
            measure(row, qsizetype(i));
            if (row.height() != old) {
                // Growth of a row that ended at or above the band's top would push down what the
                // user reads. With the band at 1000, a row at 800 that grows from 100 to 130 adds
                // 30 to the shift; one that ended below 1000 adds nothing.
                if (row.y + old <= m_visibleTop)
                    shift += row.height() - old;
                touch(qsizetype(i));
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    placeField();
    placeMarkerRows();
    fadeMarkerRows();
    placeGutterControls();
    placeOnAirMarks();
    placeStationActions();
    if (shift != 0)
        Q_EMIT shiftAbove(shift);
    const int after = contentHeight();
    // Rows added or removed since the last layout are already part of the height taken on entry,
    // so the height last reported is compared as well. Without that such a change could go
    // unreported.
    if (after != before || after != m_lastContentHeight) {
        m_lastContentHeight = after;
        Q_EMIT contentHeightChanged(after);
    }
    // The remaining estimates are replaced in idle time, away from the layout itself.
    if (unmeasuredRows() > 0 && !m_idle.isActive())
        m_idle.start();
}

void DocPage::measureIdle()
{
    QElapsedTimer clock;
    clock.start();
    const qreal width = columnWidth();
    // rowAt() gives -1 when no row lies at the band's top; the walk then starts at the first row.
    const qsizetype first = std::max<qsizetype>(0, rowAt(m_visibleTop));
    int shift = 0;
    bool changed = false;
    // Downward from the band first, then upward.
    const auto visit = [&](qsizetype i) {
        BlockRow &row = m_rows[size_t(i)];
        if (row.measured && row.measuredWidth == width)
            return;
        // Compared as whole pixels, the unit in which rows are placed.
        const int old = row.height();
        measure(row, i);
        if (row.height() != old) {
            if (row.y + old <= m_visibleTop)
                shift += row.height() - old;
            touch(i);
            changed = true;
        }
    };
    // The clock is read between rows, so a row once begun is finished and a long one can exceed
    // the budget. Rows already measured at this width cost next to nothing, which lets the next
    // pass get past them quickly.
    for (qsizetype i = first; i < qsizetype(m_rows.size()) && clock.nsecsElapsed() < idleBudgetNs; ++i)
        visit(i);
    for (qsizetype i = first - 1; i >= 0 && clock.nsecsElapsed() < idleBudgetNs; --i)
        visit(i);
    if (changed) {
        // layoutRows() skips the rows measured here and reports a shift for those it measures
        // itself. The shift emitted below covers this pass alone, so no row is counted twice.
        layoutRows();
        if (shift != 0)
            Q_EMIT shiftAbove(shift);
        update();
    }
    if (unmeasuredRows() > 0)
        m_idle.start();
}

void DocPage::placeField()
{
    const qsizetype index = m_model->currentIndex();
    // Without a current row the field and the trash button have nowhere to stand.
    if (index < 0 || size_t(index) >= m_rows.size()) {
        m_field->showBlock(nullptr, false);
        m_trash->hide();
        fadeField();
        return;
    }
    const BlockRow &row = m_rows[size_t(index)];
    if (stationView(index)) {
        // A station block is read, not typed in, until it is opened.
        if (m_field->isVisible())
            m_field->showBlock(nullptr, false);
        m_trash->hide();
        fadeField();
        return;
    }
    if (showsPreview(row.serial)) {
        // A block under a proposed edit cannot be typed in.
        if (m_field->isVisible())
            m_field->showBlock(nullptr, false);
    } else if (m_field->serial() != row.serial || !m_field->isVisible()) {
        // A field that is visible on this block already is not given it again, so the layouts that
        // follow typing do not load the block anew.
        m_field->showBlock(&m_model->block(index), index == 0);
    }
    // At least one pixel high, whatever the field reports.
    const QRect rect(columnLeft(), row.bodyTop(), columnWidth(), std::max(m_field->neededHeight(), 1));
    if (m_field->geometry() != rect)
        m_field->setGeometry(rect);
    fadeField();
    // The last remaining block cannot be removed, so the button is hidden when there is just one.
    const bool removable = !m_options.readOnly && m_model->blockCount() > 1
        && presentation() != OnAirPresentation::station;
    m_trash->setVisible(removable);
    if (removable)
        m_trash->move(columnLeft() + columnWidth() + 6,
                      row.y + BlockRow::verticalInset + (row.markerRow ? 30 : 0));
}

// ---- markers, highlight, preview ------------------------------------------------

bool DocPage::offersMarkerAdd(qsizetype index) const
{
    // In the station only the block open for editing takes new markers.
    return !m_options.readOnly && m_model->block(index).serial() == m_model->currentSerial()
        && !stationView(index);
}

bool DocPage::showsMarkerRow(qsizetype index) const
{
    // The current row can have a chip row just for its add button, so a move of the current block
    // can change the height of two rows: the one left and the one entered.
    return m_model->block(index).markers().any() || offersMarkerAdd(index);
}

void DocPage::refreshMarkerOffer(qsizetype index)
{
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    BlockRow &row = m_rows[size_t(index)];
    // layoutRows() counts shifts that come from measuring a body. A chip row that appears or goes
    // is not among them, so the change in height is taken and reported here.
    const int before = row.height();
    row.markerRow = showsMarkerRow(index);
    touch(index);
    if (MarkerRow *markers = markerRow(row.serial))
        markers->sync(offersMarkerAdd(index));
    // A row above the band that gains or loses its chips must not move
    // what the user sees.
    if (row.height() != before && row.y + before <= m_visibleTop)
        Q_EMIT shiftAbove(row.height() - before);
}

MarkerRow *DocPage::markerRow(quint64 serial) const
{
    const auto found = m_markerRows.find(serial);
    return found == m_markerRows.end() ? nullptr : found->second;
}

// Chip rows are widgets, so only the rows that can be seen, and the
// current one, have theirs; a row holding the focus keeps it.
void DocPage::placeMarkerRows()
{
    // Chips read their texts and colours from the window: none before the
    // page has one.
    if (!DeskThemeScope::of(this) || !l10n::LocalizationScope::of(this))
        return;
    const int from = m_visibleTop - m_visibleHeight;
    const int to = m_visibleTop + 2 * std::max(m_visibleHeight, 1);
    const quint64 current = m_model->currentSerial();
    const int margin = int(m_field->document()->documentMargin());
    // Chips still wanted are moved from m_markerRows into this map. What is left behind belongs to
    // rows now out of reach and is removed after the loop.
    std::unordered_map<quint64, MarkerRow *> kept;
    bool heightsChanged = false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        BlockRow &row = m_rows[i];
        const bool near = row.y + row.height() >= from && row.y <= to;
        const auto found = m_markerRows.find(row.serial);
        MarkerRow *markers = found == m_markerRows.end() ? nullptr : found->second;
        const bool focused = markers && markers->isAncestorOf(QApplication::focusWidget());
        if (!row.markerRow || !(near || row.serial == current || focused))
            continue;
        if (!markers) {
            markers = new MarkerRow(m_model, row.serial, m_options.readOnly, this);
            markers->sync(offersMarkerAdd(qsizetype(i)));
            // Connected after the first sync(), so filling the chips asks for no layout; their
            // height is read just below.
            connect(markers, &MarkerRow::heightChanged, this, [this] { m_postFrame->request({}); });
        }
        if (found != m_markerRows.end())
            m_markerRows.erase(found);
        kept.emplace(row.serial, markers);
        const int width = columnWidth() - margin;
        const int height = markers->heightForWidth(width);
        // Chips wrap, so their height depends on the width. A new height makes the rows below
        // stale and asks for another layout, which at the same width finds the stored value equal
        // and asks for no more.
        if (height != row.markerRowPixels) {
            row.markerRowPixels = height;
            touch(qsizetype(i));
            heightsChanged = true;
        }
        markers->setGeometry(columnLeft() + margin, row.y + BlockRow::verticalInset, width, height);
        // While the editor leads the read, presses fall through the chips to the page, where
        // mousePressEvent() drops them.
        markers->setAttribute(Qt::WA_TransparentForMouseEvents, leadsRead());
        markers->show();
    }
    // deleteLater() waits for the event loop, so the widgets are hidden at once to keep them from
    // staying visible until then.
    for (const auto &[serial, markers] : m_markerRows) {
        markers->hide();
        markers->deleteLater();
    }
    m_markerRows = std::move(kept);
    if (heightsChanged)
        m_postFrame->request({});
}

void DocPage::setHighlight(std::optional<quint64> serial)
{
    if (serial == m_highlighted)
        return;
    m_highlighted = serial;
    update();
}

bool DocPage::showsPreview(quint64 serial) const
{
    return m_view.showsPreview(serial);
}

void DocPage::setPreview(const std::optional<EditPreview> &preview)
{
    m_preview = preview;
    refreshPreview();
}

// The preview shows only while its block's body holds the text it replaces.
void DocPage::refreshPreview()
{
    const std::optional<quint64> before = m_view.showsPreview(m_preview ? m_preview->serial : 0)
        ? std::optional<quint64>(m_preview->serial)
        : std::nullopt;
    const qsizetype index = m_preview ? m_model->indexOf(m_preview->serial) : -1;
    std::optional<QList<ScriptDiffSpan>> spans;
    if (index >= 0)
        spans = m_preview->spansIn(m_model->block(index).text());
    // The spans are painted in theme colours, so there is no preview while the page has no theme
    // around it.
    if (spans && DeskThemeScope::of(this)) {
        const DeskColors &colors = desk(this);
        m_view.setPreview(m_preview->serial, *spans,
                          {.unchanged = QColor::fromRgba(colors.text2),
                           .removed = QColor::fromRgba(colors.text3),
                           .added = QColor::fromRgba(colors.accent)});
    } else {
        m_view.clearPreview();
    }
    for (const std::optional<quint64> serial :
         {before, spans ? std::optional<quint64>(m_preview->serial) : std::optional<quint64>()}) {
        const qsizetype at = serial ? m_model->indexOf(*serial) : -1;
        if (at < 0 || size_t(at) >= m_rows.size())
            continue;
        m_rows[size_t(at)].measured = false;
        touch(at);
    }
    m_postFrame->request({});
    update();
}

QRect DocPage::rowRect(quint64 serial) const
{
    const qsizetype index = m_model->indexOf(serial);
    if (index < 0 || size_t(index) >= m_rows.size())
        return {};
    const BlockRow &row = m_rows[size_t(index)];
    // Spans the gutter, the text, the gap of 6 and the trash button. A serial without a row gives
    // an empty rectangle, which paintEvent() skips.
    return QRect(columnLeft() - gutterWidth, row.y, gutterWidth + columnWidth() + 6 + trashBox, row.height());
}

void DocPage::currentChanged(quint64 serial)
{
    // The add buttons go with the current block.
    for (const quint64 changed : {std::exchange(m_lastCurrent, serial), serial}) {
        // The block left comes first, then the one entered. A block left because it was removed
        // has no index any more and is skipped.
        const qsizetype index = m_model->indexOf(changed);
        if (index < 0 || size_t(index) >= m_rows.size())
            continue;
        refreshMarkerOffer(index);
    }
    // The field moves right away and does not wait for the requested layout.
    placeField();
    m_postFrame->request({});
    update();
}

void DocPage::setSlack(int top, int bottom)
{
    if (top == m_topSlack && bottom == m_bottomSlack)
        return;
    m_topSlack = top;
    m_bottomSlack = bottom;
    // The top slack is part of the first row's y, so the positions of all rows depend on it.
    touch(0);
    layoutRows();
    update();
}

std::optional<BodyTextLine> DocPage::bodyLineOf(qsizetype index, qsizetype offset)
{
    if (index < 0 || index >= m_model->blockCount())
        return std::nullopt;
    // Uses the same column width as painting, so the lines break at the same places as on screen.
    return m_view.lineOfOffset(m_model->block(index), columnWidth(), offset);
}

std::optional<BodyTextLine> DocPage::bodyLineAt(qsizetype index, qreal y)
{
    if (index < 0 || index >= m_model->blockCount())
        return std::nullopt;
    return m_view.lineAtHeight(m_model->block(index), columnWidth(), y);
}

void DocPage::focusRequested(quint64 serial)
{
    // Waits until the field can stand on the block. If another block has become current meanwhile,
    // the serials differ and the focus stays where it is.
    m_postFrame->request([this, serial] {
        if (m_field->serial() != serial)
            return;
        m_field->setFocus(Qt::OtherFocusReason);
        ensureCaretVisible();
    });
}

void DocPage::ensureCaretVisible()
{
    // The caret comes in the coordinates of the field's viewport; adding the viewport's place in
    // the field and the field's place on the page gives page coordinates.
    const QRect caret = m_field->cursorRect().translated(m_field->pos() + m_field->viewport()->pos());
    // Twenty pixels of room on every side of the caret.
    Q_EMIT caretVisibilityWanted(caret.adjusted(-20, -20, 20, 20));
}

void DocPage::removeCurrent()
{
    const quint64 serial = m_model->currentSerial();
    const std::optional<quint64> id = m_model->removeParagraph(serial);
    // No id means that nothing was removed, so there is nothing to announce or take back.
    if (!id)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // The notice can outlive the model; its undo then does nothing.
    const QPointer<DocModel> model = m_model;
    showKestrovaleNotice(this, texts.editorParagraphRemoved(), NoticeTone::info,
                         KestrovaleNoticeAction{texts.editorUndo(), [model, id] {
                                                    if (model)
                                                        model->takeBack(*id);
                                                }});
}

// ---- look -----------------------------------------------------------------------

void DocPage::restyle()
{
    // Colours come from a scope above the page. Until there is one nothing is styled; a
    // ParentChange event leads back here through changeEvent().
    if (!DeskThemeScope::of(this))
        return;
    const DeskColors &colors = desk(this);
    const BodyStyle style = BodyStyle::of(this);
    m_view.setStyle(style);
    QPalette palette = m_field->palette();
    // The field lets its row's ground show through, the on-air tint included.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, style.color);
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(colors.text3));
    // A wash of the accent under the selected text, which keeps its colour.
    QColor wash = QColor::fromRgba(colors.accent);
    wash.setAlphaF(0.28);
    palette.setColor(QPalette::Highlight, wash);
    palette.setColor(QPalette::HighlightedText, style.color);
    m_field->setPalette(palette);
    m_field->setFont(style.font);
    if (l10n::LocalizationScope::of(this)) {
        const l10n::AppLocalizations &texts = l10n::l10n(this);
        m_field->setPlaceholder(texts.editorBlockPlaceholder());
        m_field->setLabels({texts.formatBold(), texts.formatItalic(), texts.formatNote()});
    }
    for (qsizetype i = 0; i < m_model->blockCount(); ++i)
        m_model->block(i).controller().setNoteColor(QColor::fromRgba(colors.text2));
    // Heights taken with the old font no longer hold. The layout itself is left to the callers:
    // rebuildRows() runs it, changeEvent() requests it.
    for (BlockRow &row : m_rows)
        row.measured = false;
    m_validFrom = 0;
}

void DocPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::ParentChange) {
        restyle();
        m_postFrame->request({});
        update();
    }
}

void DocPage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const DeskColors &colors = desk(this);
    painter.fillRect(event->rect(), QColor::fromRgba(colors.window));
    if (m_rows.empty())
        return;
    const QRect exposed = event->rect();
    // Rows touch one another, so -1 means above the first or below the last. Above, painting
    // starts at row 0; below, at the row count, so the loop paints no row.
    qsizetype first = rowAt(exposed.top());
    if (first < 0)
        first = exposed.top() < m_rows.front().y ? 0 : qsizetype(m_rows.size());
    const qsizetype current = m_model->currentIndex();
    const QColor placeholderColor = QColor::fromRgba(colors.text3);
    const QString placeholder = l10n::l10n(this).editorBlockPlaceholder();
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = first; i < qsizetype(m_rows.size()); ++i) {
        const BlockRow &row = m_rows[size_t(i)];
        if (row.y > exposed.bottom())
            break;
        const DocBlock &block = m_model->block(i);
        paintOnAirRow(painter, i, exposed);
        // The visible field draws the current block's text itself, and painting it here too would
        // show it twice. When the field is hidden, for a proposed edit or in the station, the page
        // paints the block like the others.
        const bool fielded = i == current && m_field->isVisible() && m_field->serial() == row.serial;
        if (!fielded) {
            // An editable page offers the placeholder on its first block alone, a read-only page
            // on its blocks in general; a block in station view has none.
            const bool showsPlaceholder = (m_options.readOnly || i == 0) && !stationView(i);
            // Already spoken rows fade; the painter's opacity costs no layer.
            painter.setOpacity(m_fades->opacity(row.serial));
            m_view.paint(painter, block, QPointF(columnLeft(), row.bodyTop() + BodyStyle::verticalInset),
                         columnWidth(), showsPlaceholder ? placeholder : QString(), placeholderColor);
            // Set back so that the next row's on-air marks and the outline below are not faded
            // too.
            painter.setOpacity(1.0);
        }
    }
    // Drawn after the rows, so that the outline lies over their text and marks.
    if (m_highlighted) {
        const QRect frame = rowRect(*m_highlighted);
        if (!frame.isEmpty() && frame.intersects(exposed)) {
            QColor outline = QColor::fromRgba(colors.accent);
            outline.setAlphaF(0.5f);
            painter.setPen(QPen(outline, 1.5));
            painter.setBrush(Qt::NoBrush);
            // Half of the 1.5 pen is 0.75, so the stroke stays inside the row at the sides and
            // keeps one pixel free at the top and bottom.
            painter.drawRoundedRect(QRectF(frame).adjusted(0.75, 1.75, -0.75, -1.75), 6, 6);
        }
    }
    const QRect add = newParagraphRect();
    if (!add.isNull() && add.intersects(exposed)) {
        const QColor ink = QColor::fromRgba(m_hoverNew ? colors.ink(colors.accent) : colors.text3);
        const QColor glyph = QColor::fromRgba(m_hoverNew ? colors.accent : colors.text3);
        paintVectorIcon(painter, deskIconPath(u"plus"),
                        QPointF(add.left(), add.top() + (add.height() - 15) / 2.0), 15, glyph, iconGridStroke,
                        false);
        QFont font = this->font();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(ink);
        // The text starts after the icon of 15 pixels and a gap of 8.
        painter.drawText(add.adjusted(15 + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         l10n::l10n(this).editorNewParagraph());
    }
}

void DocPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new column width makes the measured heights stale. Beyond maxWidth the width stays the
    // same and the column just moves, so the heights are kept.
    layoutRows();
}

// ---- pointer --------------------------------------------------------------------

void DocPage::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // While the editor leads the read, the column takes no pointer input.
    if (leadsRead())
        return;
    // Tested before the rows, because the line lies below the last one, where rowAt() finds
    // nothing.
    if (newParagraphRect().contains(at)) {
        m_model->addParagraph();
        return;
    }
    const qsizetype index = rowAt(at.y());
    if (index < 0)
        return;
    // The gutter's controls take their own clicks; a disabled one is a gap.
    if (gutterRect(index).contains(at))
        return;
    // In station view a click selects the block for the read and leaves the model's current block
    // alone.
    if (stationView(index))
        return stationSelect(index);
    m_model->setCurrent(m_rows[size_t(index)].serial);
    // Run now and not deferred, because the caret is placed below from the field's geometry, which
    // has to be up to date.
    layoutRows();
    // A block under a proposed edit becomes current without a field, so there is nothing to focus.
    if (!m_field->isVisible())
        return;
    m_field->setFocus(Qt::MouseFocusReason);
    if (m_field->geometry().contains(at)) {
        // The press that made the block current also places its caret.
        m_field->forwardMouse(event, event->position() - QPointF(m_field->pos()));
        // Qt sends the moves and the release to the widget that took the press, which is the page.
        // They are passed on until the release, so a drag that starts here selects text in the
        // field.
        m_forwarding = true;
    }
}

void DocPage::mouseMoveEvent(QMouseEvent *event)
{
    if (m_forwarding) {
        m_field->forwardMouse(event, event->position() - QPointF(m_field->pos()));
        return;
    }
    const QPoint at = event->position().toPoint();
    const bool overNew = newParagraphRect().contains(at) && !leadsRead();
    // Repaints on entering and leaving the line, not on each move within it.
    if (overNew != m_hoverNew) {
        m_hoverNew = overNew;
        setCursor(overNew ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void DocPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_forwarding) {
        m_field->forwardMouse(event, event->position() - QPointF(m_field->pos()));
        m_forwarding = false;
    }
}

void DocPage::mouseDoubleClickEvent(QMouseEvent *event)
{
    const qsizetype index = rowAt(event->position().toPoint().y());
    // The index is tested before stationView() gets it. QWidget's handler calls mousePressEvent(),
    // so outside the station the second click of a pair acts as another press.
    if (event->button() != Qt::LeftButton || index < 0 || !stationView(index) || leadsRead()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (!m_options.readOnly)
        m_liveRead->editBlockAt(index);
}

void DocPage::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_hoverNew) {
        // The pointer can leave the page without a last move event over it, which would keep the
        // line drawn as hovered.
        m_hoverNew = false;
        update();
    }
}

bool DocPage::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast to QKeyEvent. Giving up the focus makes QApplication emit
    // focusChanged(), which focusMoved() receives. Outside the station Escape goes on to the
    // field.
    if (event->type() == QEvent::KeyPress && watched == m_field
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && presentation() == OnAirPresentation::station) {
        m_field->clearFocus();
        return true;
    }
    // The parent gets the wheel in the field's place, and returning true keeps the field from
    // handling it as well.
    if (event->type() == QEvent::Wheel && watched == m_field->viewport() && parentWidget()) {
        QCoreApplication::sendEvent(parentWidget(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrovale
