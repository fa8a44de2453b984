// The editor screen's side of the live read: the plain layout with the
// reading dock, the station that replaces it while the editor leads, and
// the keys that steer the read from here.
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor/editor_view_keys.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/engine/detach.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

enum class StationKey { undo, next, previous, play };

/// Ctrl on other systems, Cmd (which Qt names Meta there) on the Mac.
bool commandOnly(Qt::KeyboardModifiers modifiers)
{
    modifiers &= ~Qt::KeypadModifier;
    return modifiers == Qt::ControlModifier || modifiers == Qt::MetaModifier;
}

/// The rail's divider, painted in the theme of the moment.
class StationDivider final : public QWidget
{
public:
    explicit StationDivider(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(desk(this).line));
    }
};

std::optional<StationKey> stationKeyOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    switch (event.key()) {
    case Qt::Key_Z:
        return commandOnly(modifiers) ? std::optional(StationKey::undo) : std::nullopt;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return commandOnly(modifiers) ? std::optional(StationKey::play) : std::nullopt;
    case Qt::Key_PageDown:
        return (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier ? std::optional(StationKey::next)
                                                                   : std::nullopt;
    case Qt::Key_PageUp:
        return (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier ? std::optional(StationKey::previous)
                                                                   : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

LiveReadingSignal *EditorView::liveSignal() const
{
    return m_model->params().liveSignal.data();
}

bool EditorView::stationNow() const
{
    const LiveReadingSignal *signal = liveSignal();
    return m_hooks.liveViews && m_hooks.liveViews->offersStation() && signal && signal->isLive()
        && signal->ledFromEditor();
}

void EditorView::followSignal()
{
    m_liveConnection.disconnect();
    m_signal = liveSignal();
    if (m_signal)
        m_liveConnection = m_signal->observe([this] { onLive(); });
}

void EditorView::onLive()
{
    const bool station = stationNow();
    const bool leading = station && m_signal->leading();
    const bool stationChanged = station != m_station;
    if (station && (!m_station || (leading && !m_leading)))
        focusStationLater();
    const bool signalMoved = m_document->liveRead().signal() != m_signal.data();
    m_station = station;
    m_leading = leading;
    if (stationChanged || signalMoved)
        syncDocument();
    // The plain layout is built again too when the dock comes or goes with
    // the signal the host gave.
    const bool dockWanted = !station && m_hooks.liveViews && m_signal;
    if (stationChanged || (!station && m_frame->property("withDock").toBool() != dockWanted))
        layOut();
    if (stationChanged)
        syncDictation();
}

void EditorView::layOut()
{
    // The pane and the bottom bar outlive every frame; the old frame goes
    // later, since the change may come from one of its own buttons.
    m_pane->setParent(this);
    m_bottomBar->setParent(this);
    if (m_aiPanel) {
        // The station shows no assistant; the plain frame takes it back.
        m_aiPanel->setParent(this);
        m_aiPanel->hide();
    }
    m_paneHolder = nullptr;
    m_undoChip = nullptr;
    m_stationFocus = nullptr;
    if (m_frame) {
        // Hidden, it stays under the screen until it goes: its views may
        // still hear the change that replaced them, and they read their
        // texts and colours from the window.
        layout()->removeWidget(m_frame);
        m_frame->hide();
        m_frame->deleteLater();
    }
    m_wide = width() >= stationWideFrom;
    m_frame = m_station ? buildStationFrame(m_wide) : buildPlainFrame();
    layout()->addWidget(m_frame);
    m_pane->show();
    m_frame->show();
    m_hud->raise();
    placePaneParts();
    placeHud();
}

QWidget *EditorView::buildPlainFrame()
{
    auto *frame = new QWidget(this);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The assistant stands beside the editor pane, above the bottom bar.
    auto *beside = new QHBoxLayout;
    beside->setContentsMargins(0, 0, 0, 0);
    beside->setSpacing(0);
    beside->addWidget(m_pane, 1);
    if (m_aiPanel) {
        beside->addWidget(m_aiPanel);
        m_aiPanel->show();
    }
    column->addLayout(beside, 1);
    column->addWidget(m_bottomBar);
    m_bottomBar->show();
    const bool withDock = m_hooks.liveViews && m_signal;
    // Read back by onLive, to know when the dock must come or go.
    frame->setProperty("withDock", withDock);
    if (withDock)
        column->addWidget(m_hooks.liveViews->readingDock(frame));
    return frame;
}

QWidget *EditorView::buildStationFrame(bool wide)
{
    EditorLiveViews &views = *m_hooks.liveViews;
    auto *frame = new QWidget(this);
    // The station's focus point: its keys work while nothing else holds the
    // focus, and it takes the focus when the station or the lead begins.
    frame->setObjectName(EditorViewKeys::station.toString());
    frame->setFocusPolicy(Qt::StrongFocus);
    m_stationFocus = frame;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(views.stationTopBar(frame, wide, [this] { openBlocks(); }));
    column->addWidget(views.voiceNotice(frame));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (wide) {
        QWidget *rail = views.blockRail(
            frame, [this] { return m_model->shownText(); }, [this](int block) { revealBlock(block); });
        rail->setFixedWidth(railWidth);
        row->addWidget(rail);
        row->addWidget(new StationDivider(frame));
    }
    // The undo chip floats over the editor pane: both share the holder's
    // grid, the chip in a row of its own above a fixed gap.
    m_paneHolder = new QWidget(frame);
    auto *holderGrid = new QGridLayout(m_paneHolder);
    holderGrid->setContentsMargins(0, 0, 0, 0);
    holderGrid->setSpacing(0);
    holderGrid->setRowStretch(0, 1);
    holderGrid->setRowMinimumHeight(2, undoChipAboveBottom);
    holderGrid->addWidget(m_pane, 0, 0, 3, 1);
    m_paneHolder->installEventFilter(this);
    m_undoChip = views.undoChip(m_paneHolder);
    holderGrid->addWidget(m_undoChip, 1, 0, Qt::AlignHCenter);
    m_undoChip->raise();
    row->addWidget(m_paneHolder, 1);
    if (wide) {
        QWidget *devices = views.devicesPane(frame);
        devices->setFixedWidth(devicesPaneWidth);
        row->addWidget(devices);
    }
    column->addLayout(row, 1);
    column->addWidget(views.transport(frame, [this] { detach(endShow(), u"the end of a show"_s); }));
    m_bottomBar->hide();
    return frame;
}

void EditorView::placePaneParts()
{
    const int side = std::max(0, (m_pane->width() - DocPage::maxWidth) / 2);
    m_page->layout()->setContentsMargins(side + DocPage::insetLeft + DocPage::gutterWidth, 28,
                                         side + DocPage::insetRight, 0);
}

bool EditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == m_pane || watched == m_paneHolder)) {
        placePaneParts();
        placeHud();
    }
    return QWidget::eventFilter(watched, event);
}

void EditorView::focusStationLater()
{
    QTimer::singleShot(0, this, [this] {
        if (m_station && m_stationFocus)
            m_stationFocus->setFocus(Qt::OtherFocusReason);
    });
}

void EditorView::revealBlock(int block)
{
    // The rail counts blocks from 1, the selection from 0; either way only
    // blocks with words count, so the numbers meet.
    if (block >= 1)
        m_selection.revealBlock(block - 1);
}

void EditorView::openBlocks()
{
    if (!m_hooks.liveViews)
        return;
    const QPointer<EditorView> self(this);
    m_hooks.liveViews->showBlocks(this, m_model->shownText(), [self](int block) {
        if (self)
            self->revealBlock(block);
    });
}

QCoro::Task<void> EditorView::endShow()
{
    const std::shared_ptr<EditorLiveViews> views = m_hooks.liveViews;
    const QPointer<LiveReadingSignal> signal = m_signal;
    if (!views || !signal)
        co_return;
    const bool end = co_await views->confirmEnd(this);
    // The screen may be gone by now; the read is asked through the signal only.
    if (end && signal)
        co_await signal->stop();
}

void EditorView::pressSpace()
{
    if (!m_station) {
        launchPrompter();
        return;
    }
    if (m_signal && !m_signal->leading()) {
        m_spaceHeld = true;
        m_signal->lead(true);
    }
}

void EditorView::releaseSpace()
{
    if (!m_spaceHeld)
        return;
    m_spaceHeld = false;
    if (m_signal)
        m_signal->lead(false);
}

bool EditorView::stationKey(const QKeyEvent &key)
{
    const std::optional<StationKey> which = stationKeyOf(key);
    if (!which || !m_station || !m_signal)
        return false;
    // In a text field these keys type or move the caret; only play, which
    // no field uses, steers the read from there.
    if (*which != StationKey::play && isTextInput(QApplication::focusWidget()))
        return false;
    switch (*which) {
    case StationKey::play:
        m_signal->togglePlay();
        return true;
    case StationKey::undo:
        if (!m_signal->isLive() || !m_signal->undo())
            return false;
        m_signal->undoJump();
        return true;
    case StationKey::next:
        m_signal->stepBlock(1);
        return true;
    case StationKey::previous:
        m_signal->stepBlock(-1);
        return true;
    }
    return false;
}

} // namespace kestrovale
