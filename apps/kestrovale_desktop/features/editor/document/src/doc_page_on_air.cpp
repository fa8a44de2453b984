// The page's rows over a live read: zones, fades, the on-air marks, the
// gutter controls and the station's selection and actions.
#include "kestrovale/editor/doc_page.h"

#include "gutter_button.h"
#include "on_air_marks.h"
#include "row_fades.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/keys.h"
#include "kestrovale/editor/marker_row.h"
#include "kestrovale/editor/post_frame.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrovale {

// The old read is disconnected first, so it can no longer reach this page. Both handlers also run
// for null: liveChanged then takes the page back to its plain look, while liveSelectionChanged
// returns at once.
void DocPage::setLiveRead(DocLiveRead *liveRead)
{
    if (m_liveRead == liveRead)
        return;
    if (m_liveRead)
        disconnect(m_liveRead, nullptr, this, nullptr);
    m_liveRead = liveRead;
    if (liveRead) {
        // Made now, not when a fade first needs it: the focus change of a
        // window being destroyed fades the field, and a widget built then
        // on the page being taken down crashed.
        if (!m_fieldVeil) {
            m_fieldVeil = new FieldVeil(this);
            m_fieldVeil->hide();
        }
        connect(liveRead, &DocLiveRead::changed, this, &DocPage::liveChanged);
        connect(liveRead, &DocLiveRead::selectionChanged, this, &DocPage::liveSelectionChanged);
    }
    liveChanged();
    liveSelectionChanged();
}

DocLiveRead *DocPage::liveRead() const
{
    return m_liveRead.data();
}

// Without a live read the page is plain. Code that has found station or live here may therefore
// use m_liveRead without testing it, as stationView does.
OnAirPresentation DocPage::presentation() const
{
    return m_liveRead ? m_liveRead->presentation() : OnAirPresentation::plain;
}

// The block open for editing is the one row of a station page that is not in station view. With no
// edit open the empty optional differs from every index, so all rows are.
bool DocPage::stationView(qsizetype index) const
{
    return presentation() == OnAirPresentation::station && m_liveRead->editBlock() != index;
}

// A signal that exists but is not live does not count. While this is true the page's child
// controls let the mouse through and gutter clicks do nothing.
bool DocPage::leadsRead() const
{
    const LiveReadingSignal *signal = m_liveRead ? m_liveRead->signal() : nullptr;
    return signal && signal->isLive() && signal->leading();
}

double DocPage::rowOpacity(quint64 serial) const
{
    return m_fades->opacity(serial);
}

QVariantAnimation *DocPage::rowFade(quint64 serial) const
{
    return m_fades->animation(serial);
}

// Reads m_shownPlace and not the live read itself, so liveChanged has to store the new place
// before it fades rows.
double DocPage::targetOpacity(qsizetype index) const
{
    const quint64 serial = m_rows[size_t(index)].serial;
    // The field keeps the focus of its window while another window is active.
    const bool typing = serial == m_field->serial() && m_field->isVisible()
        && window()->focusWidget() == m_field;
    return zoneLookOf(readingZoneOf(index, m_shownPlace), typing).opacity;
}

// The range check lets callers pass an index remembered from before rows were removed.
void DocPage::repaintRow(qsizetype index)
{
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    const BlockRow &row = m_rows[size_t(index)];
    update(QRect(0, row.y, width(), row.height()));
}

// The field is a widget, not a painted body: while it stands on a spoken
// row without the focus, a veil of the page's ground over it gives the same
// pixels as painting it at the row's opacity (spoken rows have no tint).
// An opacity effect on the text field drew its viewport black.
void DocPage::fadeField()
{
    // A hidden field counts as fully opaque, which takes the veil away. At a row opacity of 0.4
    // the veil is drawn at 0.6.
    const double opacity = m_field->isVisible() ? m_fades->opacity(m_field->serial()) : 1.0;
    if (opacity >= 1.0 || !DeskThemeScope::of(this)) {
        if (m_fieldVeil)
            m_fieldVeil->hide();
        return;
    }
    if (!m_fieldVeil)
        return;
    m_fieldVeil->setVeil(QColor::fromRgba(desk(this).window), 1.0 - opacity);
    m_fieldVeil->setGeometry(m_field->geometry());
    m_fieldVeil->show();
    m_fieldVeil->raise();
    // Raising the veil puts it above its siblings, so the on-air line has to be lifted over it
    // again.
    if (m_onAirLine)
        m_onAirLine->raise();
}

// Rows out of sight, and every row of a page just built, take their look
// at once: a jump far into a long script fades only what can be seen.
// The chips are widgets too: a spoken row's chips get the same veil.
void DocPage::fadeMarkerRow(quint64 serial)
{
    // Missing or hidden chips count as fully opaque and lose their veil. Below the early return
    // the opacity is under 1, so markers is not null there.
    const MarkerRow *markers = markerRow(serial);
    const double opacity = markers && markers->isVisible() ? m_fades->opacity(serial) : 1.0;
    const auto found = m_markerVeils.find(serial);
    if (opacity >= 1.0 || !DeskThemeScope::of(this)) {
        if (found != m_markerVeils.end()) {
            // Hidden at once, because deleteLater leaves the widget standing until the event loop
            // runs.
            found->second->hide();
            found->second->deleteLater();
            m_markerVeils.erase(found);
        }
        return;
    }
    // One veil per serial is kept and reused, so a running fade changes its strength instead of
    // building a widget for each step.
    FieldVeil *veil = found != m_markerVeils.end()
        ? found->second
        : m_markerVeils.emplace(serial, new FieldVeil(this)).first->second;
    veil->setVeil(QColor::fromRgba(desk(this).window), 1.0 - opacity);
    veil->setGeometry(markers->geometry());
    veil->show();
    veil->raise();
}

void DocPage::fadeMarkerRows()
{
    // First drops the veils whose marker row is gone, since the second loop visits just the rows
    // that still exist.
    for (auto veil = m_markerVeils.begin(); veil != m_markerVeils.end();) {
        if (m_markerRows.contains(veil->first)) {
            ++veil;
            continue;
        }
        veil->second->hide();
        veil->second->deleteLater();
        veil = m_markerVeils.erase(veil);
    }
    for (const auto &[serial, markers] : m_markerRows)
        fadeMarkerRow(serial);
}

// Both ends are inclusive and are clamped to the rows: 0 to 50 on a page of ten becomes 0 to 9,
// and an empty page gives an end of -1 and no pass at all. A row out of sight still gets its
// target, so it looks right when scrolled to.
void DocPage::fadeRows(qsizetype from, qsizetype to, bool animate)
{
    from = std::max<qsizetype>(from, 0);
    to = std::min<qsizetype>(to, qsizetype(m_rows.size()) - 1);
    const int top = m_visibleTop;
    const int bottom = m_visibleTop + m_visibleHeight;
    for (qsizetype i = from; i <= to; ++i) {
        const BlockRow &row = m_rows[size_t(i)];
        const bool seen = row.y + row.height() >= top && row.y <= bottom;
        m_fades->fadeTo(row.serial, targetOpacity(i), animate && seen);
        repaintRow(i);
    }
}

// Only the rows whose zone moved, and the rows that lose or gain the
// on-air look, are touched: a read moves several times a second.
void DocPage::liveChanged()
{
    // Until the rows match the model, indices cannot be trusted to name the same block in both.
    // Nothing is stored on this way out, so the next call still sees the whole change.
    if (m_rows.size() != size_t(m_model->blockCount()))
        return;
    const OnAirPresentation shown = presentation();
    const std::optional<OnAirPlace> place = m_liveRead ? m_liveRead->place() : std::nullopt;
    // Stored before the fades, because targetOpacity and placeOnAirMarks read m_shownPlace.
    const std::optional<OnAirPlace> before = std::exchange(m_shownPlace, place);
    const bool reshaped = std::exchange(m_shownPresentation, shown) != shown;
    const qsizetype last = qsizetype(m_rows.size()) - 1;
    const bool built = std::exchange(m_rowsNew, false);
    // A place that appears or goes away can change the zone of every row. One that moves from
    // block 4 to 7 changes only rows 4 to 7: those before are still behind it and those after
    // still ahead.
    if (built || before.has_value() != place.has_value())
        fadeRows(0, last, !built);
    else if (place && before->block != place->block)
        fadeRows(std::min(before->block, place->block), std::max(before->block, place->block), true);
    if (before)
        repaintRow(before->block);
    if (place)
        repaintRow(place->block);
    const bool leading = leadsRead();
    // While the user leads the read, clicks on the field, the station buttons and the chips fall
    // through to the page beneath.
    m_field->setAttribute(Qt::WA_TransparentForMouseEvents, leading);
    if (m_stationActions)
        m_stationActions->setAttribute(Qt::WA_TransparentForMouseEvents, leading);
    for (const auto &[serial, markers] : m_markerRows)
        markers->setAttribute(Qt::WA_TransparentForMouseEvents, leading);
    if (reshaped) {
        // The new-paragraph row, the trash, the field's form and the marker
        // add buttons go with station mode.
        m_numbersValid = false;
        refreshMarkerOffer(m_model->currentIndex());
        placeField();
        layoutRows();
        update();
    }
    // An empty text and callback withdraw the offer to read from the field.
    if (shown == OnAirPresentation::plain || !l10n::LocalizationScope::of(this)) {
        m_field->setReadFrom({}, {});
    } else {
        // The block is looked up when the callback runs, since the field moves between blocks and
        // rows shift. The live read may be gone by then as well.
        m_field->setReadFrom(l10n::l10n(this).editorReadFromHere(), [this](qsizetype offset) {
            const qsizetype index = m_model->indexOf(m_field->serial());
            if (index >= 0 && m_liveRead)
                m_liveRead->readFrom(index, offset);
        });
    }
    // Both place widgets by the row positions, so they come after layoutRows may have moved the
    // rows.
    placeGutterControls();
    placeOnAirMarks();
}

void DocPage::liveSelectionChanged()
{
    if (!m_liveRead || m_rows.size() != size_t(m_model->blockCount()))
        return;
    const std::optional<qsizetype> selected = m_liveRead->selectedBlock();
    // The list is filled from left to right, so it holds the old selection and then the new one: a
    // move from 3 to 5 repaints both rows.
    for (const std::optional<qsizetype> row : {std::exchange(m_shownSelected, selected), selected}) {
        if (row)
            repaintRow(*row);
    }
    if (const std::optional<qsizetype> edit = m_liveRead->editBlock()) {
        // The field follows the model's current block, so the block to edit is made current before
        // the field is asked to take the focus.
        const quint64 serial = m_rows[size_t(*edit)].serial;
        if (m_model->currentSerial() != serial)
            m_model->setCurrent(serial);
        // The field is placed further down, so the focus waits for the frame. The serial is
        // captured rather than the index, which may name another block by then.
        m_postFrame->request([this, serial] {
            // Still the block open for editing, and still shown by the field.
            const std::optional<qsizetype> open = m_liveRead ? m_liveRead->editBlock() : std::nullopt;
            if (open && m_model->indexOf(serial) == *open && m_field->serial() == serial
                && m_field->isVisible())
                m_field->setFocus(Qt::OtherFocusReason);
        });
    } else if (m_field->hasFocus() && presentation() == OnAirPresentation::station) {
        m_field->clearFocus();
    }
    // syncStationActions changes the height a row reserves for its buttons, so it has to come
    // before layoutRows.
    refreshMarkerOffer(m_model->currentIndex());
    syncStationActions();
    placeField();
    layoutRows();
}

// The selection is gone through again just when there is one or when buttons stand under a row, as
// their row may now have another index.
void DocPage::liveRowsMoved()
{
    liveChanged();
    if (m_actionsFor != 0 || (m_liveRead && m_liveRead->selectedBlock()))
        liveSelectionChanged();
}

void DocPage::focusMoved(QWidget *old, QWidget *now)
{
    // Focus moves that do not touch the field are of no concern here.
    if (old != m_field && now != m_field)
        return;
    // Only the field's own focus counts (Escape, a click away), not the
    // window's: a window that goes inactive or closes keeps its focus
    // widget, and nothing is built on a page being taken down.
    if (!now && QApplication::activeWindow() != window())
        return;
    const qsizetype index = m_model->indexOf(m_field->serial());
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    // Gaining or losing the focus changes whether the field counts as typing, which is part of its
    // row's opacity, so this one row is faded anew.
    if (m_rows.size() == size_t(m_model->blockCount()))
        fadeRows(index, index, true);
    // The station's edit ends with the field's focus.
    if (old == m_field && m_liveRead && m_liveRead->editBlock() == index)
        m_liveRead->editBlockAt(std::nullopt);
}

// ---- gutter ---------------------------------------------------------------------

std::optional<int> DocPage::spokenNumberOf(qsizetype index)
{
    // The numbers are worked out for the whole script at once and kept until m_numbersValid is
    // cleared. An index past the list has no number.
    if (!m_numbersValid) {
        QList<QString> bodies;
        bodies.reserve(m_model->blockCount());
        for (qsizetype i = 0; i < m_model->blockCount(); ++i)
            bodies.append(m_model->block(i).text());
        m_spokenNumbers = spokenNumbers(bodies);
        m_numbersValid = true;
    }
    return index < m_spokenNumbers.size() ? m_spokenNumbers[index] : std::nullopt;
}

// Like the chips, gutter controls are widgets only on the rows near the band.
void DocPage::placeGutterControls()
{
    if (!DeskThemeScope::of(this) || !l10n::LocalizationScope::of(this))
        return;
    const OnAirPresentation shown = presentation();
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const QString tooltip = shown == OnAirPresentation::plain ? texts.tipPlayFromParagraph()
                                                              : texts.editorReadFromHere();
    const bool leading = leadsRead();
    // The band reaches one view height beyond each edge: with the top at 1000 and a height of 600
    // it runs from 400 to 2200. A short scroll thus finds its controls already there.
    const int from = m_visibleTop - m_visibleHeight;
    const int to = m_visibleTop + 2 * std::max(m_visibleHeight, 1);
    // Buttons still needed move from m_gutters to this map. What stays behind belongs to rows that
    // left the band or the script and is deleted after the loop.
    std::unordered_map<quint64, GutterButton *> kept;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const BlockRow &row = m_rows[i];
        if (row.y + row.height() < from || row.y > to)
            continue;
        const auto found = m_gutters.find(row.serial);
        GutterButton *button = nullptr;
        if (found != m_gutters.end()) {
            button = found->second;
            m_gutters.erase(found);
        } else {
            // The callbacks hold the serial, because a kept button outlives changes of its row's
            // index. The opacity is asked for anew each time, so the button follows a running
            // fade.
            const quint64 serial = row.serial;
            button = new GutterButton(
                this, [this, serial] { gutterClicked(serial); },
                [this, serial] { return m_fades->opacity(serial); });
        }
        kept.emplace(row.serial, button);
        const qsizetype index = qsizetype(i);
        // Numbers are asked for in station mode alone, which spares the other modes the pass over
        // all the text.
        const std::optional<int> number = shown == OnAirPresentation::station ? spokenNumberOf(index)
                                                                              : std::nullopt;
        button->setControl(gutterControlOf(shown, index, m_model->block(index).text(), number), tooltip);
        const QRect gutter = gutterRect(index);
        const bool isNumber = shown == OnAirPresentation::station;
        // The dot centred in the gutter, the number a little in from the row's edge.
        const int inset = (gutterWidth - GutterButton::box) / 2;
        // With a gutter of 40 and a box of 24 the inset is 8: the dot gets a square of 24 starting
        // at 8, the number all the width from 10 on.
        button->setGeometry(isNumber ? gutter.adjusted(inset + 2, 0, 0, 0)
                                     : QRect(gutter.left() + inset, gutter.top(), GutterButton::box,
                                             GutterButton::box));
        button->setAttribute(Qt::WA_TransparentForMouseEvents, leading);
        button->show();
    }
    for (const auto &[serial, button] : m_gutters) {
        button->hide();
        button->deleteLater();
    }
    m_gutters = std::move(kept);
}

// A block that is gone or blank, or a read being led, makes the click do nothing. Otherwise the
// mode decides: select the block, read from its first character, or launch from it if a handler
// was given.
void DocPage::gutterClicked(quint64 serial)
{
    const qsizetype index = m_model->indexOf(serial);
    if (index < 0 || leadsRead() || isBlankText(m_model->block(index).text()))
        return;
    switch (presentation()) {
    case OnAirPresentation::station:
        stationSelect(index);
        break;
    case OnAirPresentation::live:
        m_liveRead->readFrom(index, 0);
        break;
    case OnAirPresentation::plain:
        if (m_options.onLaunch)
            m_options.onLaunch(index);
        break;
    }
}

// ---- on-air marks ---------------------------------------------------------------

void DocPage::placeOnAirMarks()
{
    const std::optional<OnAirPlace> place = m_shownPlace;
    const bool shown = place && size_t(place->block) < m_rows.size() && DeskThemeScope::of(this)
        && l10n::LocalizationScope::of(this);
    // Without a place, its row, a theme or texts, neither mark can be drawn, so both are hidden
    // but kept for later.
    if (!shown) {
        if (m_onAirLine)
            m_onAirLine->hide();
        if (m_voiceWord)
            m_voiceWord->hide();
        return;
    }
    // The two marks are made together on first need, so testing one is enough.
    if (!m_onAirLine) {
        m_onAirLine = new OnAirLineMark(this);
        m_voiceWord = new VoiceWordMark(this);
    }
    const QColor accent = QColor::fromRgba(desk(this).accent);
    m_onAirLine->setLook(accent, l10n::l10n(this).editorReaderHere());
    m_voiceWord->setAccent(accent);
    const DocBlock &block = m_model->block(place->block);
    const BlockRow &row = m_rows[size_t(place->block)];
    const qreal width = columnWidth();
    const QList<TextSpan> words = spokenWordsOf(block);
    // The text view measures from the body's own corner; this point turns its results into page
    // coordinates.
    const QPointF origin(columnLeft(), row.bodyTop() + BodyStyle::verticalInset);
    const double top = onAirLineTop(words, place->word, width,
                                    [&](qsizetype offset) { return m_view.caretTop(block, width, offset); });
    m_onAirLine->place(columnLeft(), origin.y() + top, columnWidth());
    m_onAirLine->show();
    m_onAirLine->raise();
    // The word mark is drawn only if the read reports single words and the place gives a range; an
    // empty box hides it as well.
    const std::optional<TextSpan> range = m_liveRead->read().voiceWord
        ? voiceWordRange(words, place->word, width)
        : std::nullopt;
    const QRectF box = range ? m_view.textBox(block, width, range->start, range->end) : QRectF();
    if (box.isNull()) {
        m_voiceWord->hide();
        return;
    }
    // Widened by 2 on both sides, then rounded outwards to whole pixels. A box from 10.3 to 30.3
    // in a column at 50 runs from 58.3 to 82.3 and becomes 58 to 83, so no edge of the word is cut
    // off.
    m_voiceWord->setGeometry(box.translated(origin + QPointF(0, 2)).adjusted(-2, 0, 2, 0).toAlignedRect());
    m_voiceWord->show();
    m_voiceWord->raise();
    // The word mark was just raised above the line, which has to stay on top.
    m_onAirLine->raise();
}

void DocPage::paintOnAirRow(QPainter &painter, qsizetype index, const QRect &exposed)
{
    const DeskColors &colors = desk(this);
    // The tint is painted first, so the outline of a row that is both on air and selected lies
    // over it.
    if (m_shownPlace && m_shownPlace->block == index) {
        QColor tint = QColor::fromRgba(colors.accent);
        tint.setAlphaF(float(onAirTintOpacity));
        const QRect row = rowRect(m_rows[size_t(index)].serial);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(row), 6, 6);
    }
    if (presentation() == OnAirPresentation::station && m_liveRead->selectedBlock() == index) {
        const QRect frame = rowRect(m_rows[size_t(index)].serial);
        if (frame.intersects(exposed)) {
            QColor outline = QColor::fromRgba(colors.accent);
            outline.setAlphaF(0.5f);
            painter.setPen(QPen(outline, 1.5));
            painter.setBrush(Qt::NoBrush);
            // The pen is 1.5 wide and centred on its path, so an inset of 0.75 keeps the stroke
            // inside the row. Above and below one more pixel is left free: a row from 100 to 140
            // gets its stroke from 101 to 139.
            painter.drawRoundedRect(QRectF(frame).adjusted(0.75, 1.75, -0.75, -1.75), 6, 6);
        }
    }
}

// ---- station --------------------------------------------------------------------

void DocPage::stationSelect(qsizetype index)
{
    const std::optional<qsizetype> edit = m_liveRead->editBlock();
    // Closed before the focus is cleared, so focusMoved finds no edit open and does not end it a
    // second time.
    if (edit && *edit != index) {
        m_liveRead->editBlockAt(std::nullopt);
        m_field->clearFocus();
    }
    // A second click on the selected block clears the selection: with 3 selected, a click on 3
    // leaves none and a click on 5 selects 5. A block open for editing stays selected.
    const bool again = m_liveRead->selectedBlock() == index && m_liveRead->editBlock() != index;
    m_liveRead->selectBlock(again ? std::nullopt : std::optional<qsizetype>(index));
}

// Keeps one row of buttons under the selected block, and reserves the space for it in that block's
// row. It changes m_actionsFor, the row heights and the widget together.
void DocPage::syncStationActions()
{
    if (m_rows.size() != size_t(m_model->blockCount()))
        return;
    const std::optional<qsizetype> selected = presentation() == OnAirPresentation::station
        ? m_liveRead->selectedBlock()
        : std::nullopt;
    QList<StationBlockAction> actions;
    if (selected && size_t(*selected) < m_rows.size())
        actions = stationActionsOf(presentation(), true, m_liveRead->editBlock() == selected,
                                   m_model->block(*selected).text(), m_options.readOnly);
    // Serial 0 stands for no buttons, whether nothing is selected or the block offers no action.
    const quint64 serial = actions.isEmpty() ? 0 : m_rows[size_t(*selected)].serial;
    // Nothing to do if the same row is meant and the widget exists just when it should. The second
    // test matters when the serial was stored but no texts were at hand: the next call then builds
    // the buttons.
    if (serial == m_actionsFor && (serial == 0) == (m_stationActions == nullptr))
        return;
    // The row that had the buttons gives back their space, if its block is still there.
    if (const qsizetype old = m_model->indexOf(m_actionsFor); old >= 0 && size_t(old) < m_rows.size()) {
        m_rows[size_t(old)].actionsPixels = 0;
        touch(old);
    }
    if (m_stationActions) {
        m_stationActions->hide();
        m_stationActions->deleteLater();
        m_stationActions = nullptr;
    }
    // Stored before the early return, so m_actionsFor can name a row whose buttons are not built
    // yet.
    m_actionsFor = serial;
    if (serial == 0 || !l10n::LocalizationScope::of(this)) {
        m_postFrame->request({});
        update();
        return;
    }
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_stationActions = new QWidget(this);
    auto *line = new QHBoxLayout(m_stationActions);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    for (const StationBlockAction action : std::as_const(actions)) {
        DeskButton *button = nullptr;
        if (action == StationBlockAction::readFromHere) {
            // Like the gutter buttons, these find their block by serial when pressed. The live
            // read and, for editing, the read-only option are tested again at that moment.
            button = new DeskButton(
                texts.editorReadFromHere(),
                [this, serial] {
                    const qsizetype at = m_model->indexOf(serial);
                    if (at >= 0 && m_liveRead)
                        m_liveRead->readFromStationBlock(at);
                },
                {.kind = DeskButtonKind::tinted,
                 .size = DeskButtonSize::sm,
                 .icon = QStringLiteral("play"),
                 .iconFill = true},
                m_stationActions);
            button->setObjectName(EditorKeys::stationReadFromHere.toString());
        } else {
            button = new DeskButton(
                texts.stationEditBlock(),
                [this, serial] {
                    const qsizetype at = m_model->indexOf(serial);
                    if (at >= 0 && m_liveRead && !m_options.readOnly)
                        m_liveRead->editBlockAt(at);
                },
                {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = QStringLiteral("pen")},
                m_stationActions);
            button->setObjectName(EditorKeys::stationEditBlock.toString());
        }
        line->addWidget(button);
    }
    line->addStretch(1);
    // liveChanged sets this on buttons that exist when leading changes; ones built later have to
    // take it over here.
    m_stationActions->setAttribute(Qt::WA_TransparentForMouseEvents, leadsRead());
    const qsizetype index = *selected;
    // 6 above the buttons and 2 below.
    m_rows[size_t(index)].actionsPixels = 6 + m_stationActions->sizeHint().height() + 2;
    // A button row 28 high reserves 36 in the block's row. The row is marked as changed once the
    // new value is in place.
    touch(index);
    m_stationActions->show();
    m_postFrame->request({});
    update();
}

// Puts the buttons into the space that syncStationActions reserved. Without buttons, or when their
// block has no row, nothing is moved.
void DocPage::placeStationActions()
{
    const qsizetype index = m_stationActions ? m_model->indexOf(m_actionsFor) : -1;
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    const BlockRow &row = m_rows[size_t(index)];
    // The field's own text margin, so the buttons start where the text does.
    const int margin = int(m_field->document()->documentMargin());
    // Adding 0.999 before the cut to int rounds the body height up: 40.2 becomes 41 and 40.0 stays
    // 40. The buttons thus begin at least 6 below the text.
    const int top = row.bodyTop() + int(row.bodyHeight + 0.999) + 6;
    // The margin is taken off the width as well, so the right edge still meets the column's.
    m_stationActions->setGeometry(columnLeft() + margin, top, columnWidth() - margin,
                                  m_stationActions->sizeHint().height());
}

} // namespace kestrovale
