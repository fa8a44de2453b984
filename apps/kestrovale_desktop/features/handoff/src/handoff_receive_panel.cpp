/*
 * Turns the current sheet state into the widgets of the Receive tab: a waiting text, an empty
 * state with a refresh button, or a scrolling item list above a footer. Control flows back only
 * through the state, as item clicks toggle picks and the buttons call reload or import on it.
 * Nothing here follows the state afterwards, so the texts and the enabled button are as old as the
 * build. The widgets keep a reference to the state, which must therefore outlive them.
 */
#include "handoff_receive_panel.h"

#include "handoff_glyph_line.h"
#include "handoff_item_view.h"
#include "handoff_scroll_column.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/flow_layout.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/handoff/handoff_modal.h"
#include "kestrovale/handoff/handoff_sheet_state.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb doneGreen = 0xFF30D158;
constexpr QRgb warningOrange = 0xFFFF9F0A;

// Centres the text vertically with equal stretches above and below it.
QWidget *waiting(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    column->addStretch(1);
    column->addWidget(deskTextLine(l10n::l10n(parent).handoffWaiting(), 13, QFont::Normal, desk(parent).text2,
                                   panel),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    return panel;
}

// Shown when there is neither an item nor a network note to list. The refresh button asks the
// state to load again but leaves this panel as it is.
QWidget *emptyState(HandoffSheetState &state, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new DeskIcon(DeskIconSpec{.name = u"phone"_s, .size = 30, .color = colors.text3},
                                   panel),
                      0, Qt::AlignHCenter);
    QLabel *note = deskTextLine(texts.handoffNothingShared(), 12.5, QFont::Normal, colors.text2, panel);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    // The wrapped note needs a set width to break its lines against; it is centred in the panel as
    // a 300 pixel block.
    note->setFixedWidth(300);
    column->addWidget(note, 0, Qt::AlignHCenter);
    auto *refresh = new DeskButton(
        texts.handoffRefresh(), [&state] { state.reload(); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"sync"_s},
        panel);
    refresh->setObjectName(handoffRefreshKey.toString());
    column->addWidget(refresh, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return panel;
}

// Lists texts, the network note, videos and audio in that order, and leaves out the heading of a
// section with no items. The note does not depend on the sections, so the list can consist of the
// note alone.
QWidget *itemList(HandoffSheetState &state, QWidget *parent)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    // A local copy is enough: each item view takes its item by value, so nothing points into the
    // sections after this returns.
    const HandoffReceiveSections sections = state.sections();
    const HandoffScrollColumn list = handoffScrollColumn(parent);
    QScrollArea *const scroll = list.area;
    QVBoxLayout *const column = list.column;
    // Rows have to be children of the scrolled widget that `column` lays out, not of the scroll
    // area itself.
    QWidget *const content = scroll->widget();
    column->setContentsMargins(0, 4, 10, 4);
    column->setSpacing(8);
    if (!sections.scripts.isEmpty()) {
        column->addWidget(handoffSectionHeading(texts.libraryTypeTexts(), content));
        for (const SessionMediaItem &item : sections.scripts)
            column->addWidget(new HandoffItemView(state, item, HandoffItemView::Shape::textRow, content));
        column->addSpacing(6);
    }
    if (state.lanNoteDue()) {
        column->addWidget(handoffGlyphLine(u"globe"_s, desk(parent).text2,
                                           texts.mediaLanOnlyBody(state.chosenName().isEmpty()
                                                                      ? texts.handoffADevice()
                                                                      : state.chosenName()),
                                           desk(parent).text2, content));
        column->addSpacing(6);
    }
    if (!sections.videos.isEmpty()) {
        column->addWidget(handoffSectionHeading(texts.libraryTypeVideos(), content));
        // The tiles get a container of their own because they wrap in a flow layout, while the
        // surrounding column stacks its entries one below the other.
        auto *grid = new QWidget(content);
        auto *flow = new FlowLayout(grid, 12);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const SessionMediaItem &item : sections.videos)
            flow->addWidget(new HandoffItemView(state, item, HandoffItemView::Shape::videoTile, grid));
        column->addWidget(grid);
        column->addSpacing(6);
    }
    if (!sections.audio.isEmpty()) {
        column->addWidget(handoffSectionHeading(texts.mediaKindAudio(), content));
        for (const SessionMediaItem &item : sections.audio)
            column->addWidget(new HandoffItemView(state, item, HandoffItemView::Shape::audioRow, content));
    }
    // Keeps a short list at the top instead of spreading its rows over the height.
    column->addStretch(1);
    return scroll;
}

// Puts a message on the left and one button on the right. The message follows the state's footer
// line and the button follows allDone(), each asked for separately. The bar sits outside the
// scroll area, so it stays visible while the list moves.
QWidget *footer(HandoffSheetState &state, const std::function<void()> &close, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *bar = new QWidget(parent);
    bar->setObjectName(handoffFooterKey.toString());
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 10, 0, 0);
    row->setSpacing(10);
    const HandoffFooterLine line = state.footerLine();
    using Kind = HandoffFooterLine::Kind;
    // Each case adds its message with stretch 1, which pushes the button to the right edge. The
    // count matters only for the imported texts and for the selection. There is no default, so a
    // new kind needs its own case or the bar shows no message.
    switch (line.kind) {
    case Kind::failed:
        row->addWidget(
            handoffGlyphLine(u"info"_s, warningOrange, texts.handoffTransferError(), colors.text, bar), 1);
        break;
    case Kind::done:
        row->addWidget(handoffGlyphLine(u"check"_s, doneGreen, texts.handoffDone(), colors.text, bar), 1);
        break;
    case Kind::doneWithTexts:
        row->addWidget(handoffGlyphLine(u"check"_s, doneGreen, texts.handoffImportedWithScripts(line.count),
                                        colors.text, bar),
                       1);
        break;
    case Kind::selectFiles:
        row->addWidget(deskTextLine(texts.handoffSelectFiles(), 12.5, QFont::Normal, colors.text2, bar), 1);
        break;
    case Kind::selected:
        row->addWidget(
            deskTextLine(texts.handoffSelectedCount(line.count), 12.5, QFont::Normal, colors.text2, bar), 1);
        break;
    }
    if (state.allDone()) {
        // Opening the studio is a lab of the main window that this sheet
        // is not given: a finished import only closes the sheet.
        auto *done = new DeskButton(
            texts.actionDone(), close,
            DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md, .icon = u"check"_s},
            bar);
        done->setObjectName(handoffDoneKey.toString());
        row->addWidget(done);
    } else {
        // The label carries the count only when something is picked: three picks pass "3", none
        // passes an empty string.
        const int picked = int(state.picked().size());
        // Whether importing is allowed is read once here, so the button does not enable itself
        // when a pick is added later.
        auto *import = new DeskButton(
            texts.handoffImport(picked == 0 ? QString() : QString::number(picked)),
            [&state] { state.importPicked(); },
            DeskButtonOptions{.kind = DeskButtonKind::filled,
                              .size = DeskButtonSize::md,
                              .icon = u"download"_s,
                              .disabled = !state.canImport()},
            bar);
        import->setObjectName(handoffImportKey.toString());
        row->addWidget(import);
    }
    return bar;
}

} // namespace

QWidget *handoffReceivePanel(HandoffSheetState &state, std::function<void()> close, QWidget *parent)
{
    // Loading is tested first, so an offer that has not arrived yet is not presented as nothing
    // shared.
    if (state.isLoading())
        return waiting(parent);
    // A due network note counts as content: with no items but a note, the list is built so that
    // the note can be seen.
    if (state.sections().isEmpty() && !state.lanNoteDue())
        return emptyState(state, parent);
    auto *panel = new QWidget(parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The list takes all the spare height and the footer keeps its own at the bottom.
    column->addWidget(itemList(state, panel), 1);
    column->addWidget(footer(state, close, panel));
    return panel;
}

} // namespace kestrovale
