/*
 * Links the editor's scroll bar and page to a follow machine that decides where the view should be
 * during a live read. Changes of the read, scrolls and user gestures are passed to the machine;
 * its answers come back as slack above and below the text, glides, a new lead position or a
 * dropped focus. What needs a measured page waits for requestFrame, which leads to afterFrame. Two
 * flags keep the sources of movement apart: m_moving marks offset changes made along with the
 * slack, m_inGesture a scroll by the user.
 */
#include "kestrovale/editor/doc_page_follow.h"

#include "editor_follow_page.h"
#include "page_follow_overlay.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/post_frame.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/on_air_place.h"
#include "kestrovale/editor_model/read_follow_machine.h"

#include <QApplication>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kestrovale {

DocPageFollow::DocPageFollow(ScriptDocumentEditor &editor, DocLiveRead &liveRead,
                             std::shared_ptr<TimerSource> timers)
    : m_editor(editor), m_liveRead(liveRead), m_timers(timers ? std::move(timers) : TimerSource::system())
{
    // The machine takes a reference to this page object, so it is built second. The callback uses
    // m_frame, which is assigned below, so no frame may be asked for before then.
    m_page = std::make_unique<EditorFollowPage>(editor, liveRead, [this] { requestFrame(); });
    m_machine = std::make_unique<ReadFollowMachine>(*m_page, m_timers);
    // The page is looked up on each call, so after a page swap the new one is laid out.
    m_frame = new PostFrame(
        &editor,
        [this] {
            if (DocPage *page = m_editor.page())
                page->layoutRows();
        },
        this);
    m_overlay = new PageFollowOverlay(editor.viewport(),
                                      {.backToLine = [this] { resumeFollow(); },
                                       .jumpToLive = [this] { revealOnAir(); }});
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(settleCurve());
    // The bar holds whole pixels, so 120.6 becomes 121. These steps also reach scrollMoved, but
    // not as a user gesture.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_editor.verticalScrollBar()->setValue(int(std::lround(value.toDouble())));
    });

    connect(&liveRead, &DocLiveRead::changed, this, &DocPageFollow::liveChanged);
    connect(&liveRead, &DocLiveRead::signalReplaced, this, [this] { m_machine->signalReplaced(); });
    connect(&liveRead, &DocLiveRead::resumeFollowWanted, this, &DocPageFollow::resumeFollow);
    // The machine hears of a selection only if it differs from the one it holds, so its own choice
    // is not handed back to it.
    connect(&liveRead, &DocLiveRead::selectionChanged, this, [this] {
        const std::optional<qsizetype> selected = m_liveRead.selectedBlock();
        const std::optional<int> block = selected ? std::optional<int>(int(*selected)) : std::nullopt;
        if (block != m_machine->selectedBlock())
            m_machine->selectBlock(block);
        refreshOverlay();
    });

    // Qt tells of no scroll gesture: wheel events, scroll-bar actions
    // (wheel and keys reach the bar as actions too) and the slider's
    // release make one.
    QScrollBar *bar = editor.verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &DocPageFollow::scrollMoved);
    connect(bar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            gestureMoved();
    });
    connect(bar, &QAbstractSlider::sliderReleased, this, &DocPageFollow::gestureEnded);
    editor.viewport()->installEventFilter(this);
    // Takes over the state the read is already in, since no signal will tell of it.
    liveChanged();
}

DocPageFollow::~DocPageFollow()
{
    // The timer's callback captures this object and must not outlive it.
    cancelGestureTimer();
    // Its chips call back into this object.
    delete m_overlay;
}

QVariantAnimation *DocPageFollow::scrollAnimation() const
{
    return m_animation;
}

void DocPageFollow::liveChanged()
{
    // The mode goes to the machine first, so the signal below is judged in the new mode.
    const bool station = m_liveRead.presentation() == OnAirPresentation::station;
    if (station != m_stationMode) {
        m_stationMode = station;
        m_machine->setStationMode(station);
    }
    // Without a signal the page is plain again: it drops its slack.
    const LiveReadingSignal *signal = m_liveRead.signal();
    // With no signal the machine gets a read that is neither live nor leading, at position 0.
    const ReadFollowSignal read{.live = signal && signal->isLive(),
                                .leading = signal && signal->leading(),
                                .position = signal ? signal->position() : 0};
    // Noted before the signal is passed on, to catch the moment leading begins. A glide still
    // running then would go on writing its own offsets to the bar.
    const bool wasLeading = m_machine->leading();
    apply(m_machine->liveSignalChanged(read));
    if (m_machine->leading() && !wasLeading)
        m_animation->stop();
    refreshOverlay();
}

void DocPageFollow::apply(const ReadFollowReaction &reaction)
{
    refreshSlack();
    if (reaction.dropFocus) {
        // Only a control of the document: the station's own focus point
        // holds the Space that leads.
        QWidget *focus = QApplication::focusWidget();
        if (focus && m_editor.isAncestorOf(focus))
            focus->clearFocus();
    }
    if (reaction.endStationEdit && m_liveRead.editBlock())
        m_liveRead.editBlockAt(std::nullopt);
}

// Gives the page the machine's slack without a visible jump of the text. With the bar at 100, top
// slack growing from 40 to 300 moves the bar to 360; shrinking from 300 to 40 asks for -260 but
// gets -100, which ends at 0.
void DocPageFollow::refreshSlack()
{
    DocPage *page = m_editor.page();
    if (!page)
        return;
    const int top = int(std::lround(m_machine->topSlack()));
    const int bottom = int(std::lround(m_machine->bottomSlack()));
    QScrollBar *bar = m_editor.verticalScrollBar();
    // The offset moves by what the top slack grows or shrinks, so the text
    // stays where it is on the screen; it cannot go above the top.
    const int delta = std::max(top - page->topSlack(), -bar->value());
    // The bar clamps to its range, so a smaller slack moves the offset before the range shrinks,
    // and a larger one after it has grown. The flag makes scrollMoved ignore the changes in
    // between.
    m_moving = true;
    if (delta < 0)
        bar->setValue(bar->value() + delta);
    page->setSlack(top, bottom);
    if (delta > 0)
        bar->setValue(bar->value() + delta);
    m_moving = false;
}

// Several requests before the next frame become one. The flag falls before afterFrame runs, so a
// request made in there gets a frame of its own.
void DocPageFollow::requestFrame()
{
    if (m_framePending)
        return;
    m_framePending = true;
    m_frame->request([this] {
        m_framePending = false;
        afterFrame();
    });
}

void DocPageFollow::afterFrame()
{
    // The reveal comes after the glide: animateTo stops what is running, so a reveal that finds
    // its row replaces the glide just started.
    const ReadFollowFrame frame = m_machine->afterFrame();
    if (frame.glideTo)
        animateTo(*frame.glideTo, ReadFollowMachine::glideTime);
    if (frame.leadTo) {
        if (LiveReadingSignal *signal = m_liveRead.signal())
            signal->leadTo(*frame.leadTo);
    }
    if (frame.revealOnAir)
        revealOnAir();
    refreshOverlay();
}

// Starts from where the bar is now, so a move that interrupts another goes on from that point.
// From 200 to 200.4 would round back to 200, so nothing is started.
void DocPageFollow::animateTo(double offset, std::chrono::milliseconds duration)
{
    m_animation->stop();
    const int from = m_editor.verticalScrollBar()->value();
    if (std::abs(offset - from) < 0.5)
        return;
    m_animation->setDuration(int(duration.count()));
    m_animation->setStartValue(double(from));
    m_animation->setEndValue(offset);
    m_animation->start();
}

void DocPageFollow::revealRow(qsizetype block, std::chrono::milliseconds duration, double alignment)
{
    DocPage *page = m_editor.page();
    if (!page || block < 0 || block >= m_editor.model().blockCount())
        return;
    const QRect row = page->rowRect(m_editor.model().block(block).serial());
    if (row.isEmpty())
        return;
    // Aligned at 0 the row's top meets the view's top, at 1 its bottom the
    // view's bottom.
    const QScrollBar *bar = m_editor.verticalScrollBar();
    // A row at 1000, 100 high, in a view of 600 gives 750 at alignment 0.5, which centres it. A
    // row higher than the view makes the bracket negative and is still centred.
    const double target = row.top() - alignment * (m_editor.viewport()->height() - row.height());
    // std::clamp needs its lower bound to be no greater than the upper one, which the inner max
    // ensures.
    animateTo(std::clamp(target, double(bar->minimum()), double(std::max(bar->minimum(), bar->maximum()))),
              duration);
}

// Reached from the overlay's chip and from the read's own wish to resume.
void DocPageFollow::resumeFollow()
{
    m_machine->resumeFollow();
    if (m_liveRead.selectedBlock())
        m_liveRead.selectBlock(std::nullopt);
    refreshOverlay();
}

// In station mode the block is also selected, after the machine has heard of the reveal; otherwise
// the page just scrolls.
void DocPageFollow::revealBlock(qsizetype block)
{
    if (m_stationMode) {
        m_machine->reveal(int(block));
        m_liveRead.selectBlock(block);
    }
    revealRow(block, ReadFollowMachine::revealBlockTime, ReadFollowMachine::revealBlockAlignment);
    refreshOverlay();
}

// refreshSlack compares with the slack of the page itself, so a new page is brought from its own
// value to the machine's.
void DocPageFollow::pageReplaced()
{
    refreshSlack();
    refreshOverlay();
    requestFrame();
}

void DocPageFollow::revealOnAir()
{
    if (const std::optional<OnAirPlace> place = m_liveRead.place())
        revealRow(place->block, ReadFollowMachine::revealOnAirTime, ReadFollowMachine::revealOnAirAlignment);
}

void DocPageFollow::scrollMoved()
{
    if (m_moving)
        return;
    m_machine->scrolled();
    // The jump chip measures again once the page shows the new offset.
    if (m_liveRead.place())
        requestFrame();
}

// Every move restarts the timer, so a gesture lasts until gestureEnd has passed without one,
// unless the wheel or slider reports its end sooner.
void DocPageFollow::gestureMoved()
{
    // The user takes the page over from a glide or a reveal.
    m_animation->stop();
    m_inGesture = true;
    m_machine->userScrolled(true);
    cancelGestureTimer();
    // The handle is dropped first, so gestureEnded does not cancel a timer that has already fired.
    m_gestureTimer = m_timers->singleShot(gestureEnd, [this] {
        m_gestureTimer.reset();
        gestureEnded();
    });
    refreshOverlay();
}

// The end can be told twice, by the timer and by a release; the exchange lets just the first
// through.
void DocPageFollow::gestureEnded()
{
    cancelGestureTimer();
    if (!std::exchange(m_inGesture, false))
        return;
    m_machine->userScrolled(false);
    refreshOverlay();
}

void DocPageFollow::cancelGestureTimer()
{
    if (m_gestureTimer)
        m_timers->cancel(*std::exchange(m_gestureTimer, std::nullopt));
}

// Without a page, a place or a measured row the answer is visible. Otherwise the row is moved into
// the view's coordinates: a row at 900 on a page at y -700 stands at 200.
OnAirPlacement DocPageFollow::onAirPlacementNow() const
{
    const DocPage *page = m_editor.page();
    const std::optional<OnAirPlace> place = m_liveRead.place();
    if (!page || !place || place->block >= qsizetype(page->rows().size())
        || !page->rows()[size_t(place->block)].measured)
        return OnAirPlacement::visible;
    const QRect row = page->rowRect(page->rows()[size_t(place->block)].serial);
    return onAirPlacement(row.top() + page->y(), row.height(), m_editor.viewport()->height());
}

void DocPageFollow::refreshOverlay()
{
    const OnAirPresentation presentation = m_liveRead.presentation();
    const bool leading = m_machine->leading();
    const PageChip chip = pageChipOf(presentation, leading, m_machine->following(),
                                     m_liveRead.place().has_value());
    // The placement is measured for the jump chip alone; other chips take the default look.
    m_overlay->show(pageOverlayOf(presentation, leading, m_editor.readOnly()), chip,
                    chip == PageChip::jumpToLive ? jumpChipLookOf(onAirPlacementNow()) : JumpChipLook{});
}

bool DocPageFollow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor.viewport()) {
        if (event->type() == QEvent::Wheel) {
            const auto *wheel = static_cast<const QWheelEvent *>(event);
            // A wheel event with no delta, such as the start of a touchpad scroll, neither begins
            // nor ends a gesture.
            if (wheel->phase() == Qt::ScrollEnd)
                gestureEnded();
            else if (!wheel->angleDelta().isNull() || !wheel->pixelDelta().isNull())
                gestureMoved();
        } else if (event->type() == QEvent::Resize) {
            // The slack is a share of the view's height.
            refreshSlack();
            requestFrame();
        }
    }
    // Never eaten: the scroll area scrolls as always.
    return QObject::eventFilter(watched, event);
}

} // namespace kestrovale
