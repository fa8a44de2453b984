/*
 * Keeps a scrolling page and a live read in step, in both directions. While following, the page
 * glides to the line being read; while leading, the page's scroll position tells the read where to
 * go. Events mostly set pending flags and request a frame, and afterFrame then does the work
 * against the fresh layout. Two guards keep the directions from feeding each other: m_pinning
 * covers the machine's own jumps, and m_ledPosition marks a position the page itself asked for.
 */
#include "kestrovale/editor_model/read_follow_machine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrovale {

ReadFollowMachine::ReadFollowMachine(ReadFollowPage &page, std::shared_ptr<TimerSource> timers)
    : m_page(page), m_timers(std::move(timers))
{
}

ReadFollowMachine::~ReadFollowMachine()
{
    // The timer's callback captures this object and must not outlive it.
    cancelSettle();
}

// The slack isn't touched here; the next liveSignalChanged sees the new mode and returns the
// offset shift that goes with it.
void ReadFollowMachine::setStationMode(bool on)
{
    m_stationMode = on;
    m_selectedBlock.reset();
    m_following = true;
}

ReadFollowReaction ReadFollowMachine::liveSignalChanged(const ReadFollowSignal &signal)
{
    ReadFollowReaction reaction;
    m_live = signal.live;
    const bool leadingNow = signal.leading;
    const bool slackNow = leadingNow || m_stationMode;
    if (slackNow != m_slackOn) {
        // Measured before the flag changes: the slack is the view's share
        // whether it is being added or taken away.
        const double slack = m_page.viewHeight().value_or(0) * topSlackShare;
        m_slackOn = slackNow;
        const auto offset = m_page.scrollOffset();
        if (slack != 0 && offset) {
            // Taking more than the offset would push the page past its top.
            reaction.shiftOffsetBy = slackNow ? slack : -std::min(slack, *offset);
        }
    }
    // Follow the read only when something else moved it. A position equal to m_ledPosition is the
    // answer to this page's own lead, and jumping to it would fight the user's scrolling.
    if (leadingNow && !m_userScrolling && signal.position != m_lastLivePosition
        && signal.position != m_ledPosition) {
        scheduleLeadFollow();
    }
    m_lastLivePosition = signal.position;
    if (leadingNow != m_leading) {
        m_leading = leadingNow;
        if (!leadingNow) {
            cancelSettle();
            m_userScrolling = false;
            if (m_stationMode)
                m_following = true;
        } else {
            reaction.dropFocus = true;
            reaction.endStationEdit = true;
            if (!m_pinAfterLeadStart) {
                m_pinAfterLeadStart = true;
                m_page.requestFrame();
            }
        }
    }
    // The end of the live read resets following, selection and the one-time reveal, so the next
    // read starts from a clean state.
    if (!signal.live) {
        m_revealedOnce = false;
        m_following = true;
        m_selectedBlock.reset();
        reaction.endStationEdit = true;
        return reaction;
    }
    if (m_stationMode) {
        // Outside station mode the page goes to the read just once per live spell and is then left
        // to the user.
        scheduleFollow();
    } else if (!m_revealedOnce) {
        m_revealedOnce = true;
        m_revealOnAirPending = true;
        m_page.requestFrame();
    }
    return reaction;
}

void ReadFollowMachine::signalReplaced()
{
    m_revealedOnce = false;
}

void ReadFollowMachine::scrolled()
{
    // Many scroll events before a frame make one check.
    if (!m_leading || m_pinning || m_scrollCheckPending)
        return;
    m_scrollCheckPending = true;
    m_page.requestFrame();
}

void ReadFollowMachine::userScrolled(bool hasDirection)
{
    if (m_pinning)
        return;
    if (hasDirection && m_stationMode && !m_leading && m_following)
        m_following = false;
    if (!m_leading)
        return;
    // Any new scroll restarts the wait. A call without direction starts the timer only after a
    // directed one, so the lead settles once after the user's scrolling has stopped.
    cancelSettle();
    if (hasDirection) {
        m_userScrolling = true;
    } else if (m_userScrolling) {
        m_settleTimer = m_timers->singleShot(settleTime, [this] { settled(); });
    }
}

void ReadFollowMachine::resumeFollow()
{
    m_following = true;
    m_selectedBlock.reset();
    scheduleFollow();
}

void ReadFollowMachine::selectBlock(std::optional<int> block)
{
    m_selectedBlock = block;
    scheduleFollow();
}

// Following stops and the block is selected, either of which is enough to keep scheduleFollow from
// moving the page away.
void ReadFollowMachine::reveal(int block)
{
    m_following = false;
    m_selectedBlock = block;
}

ReadFollowFrame ReadFollowMachine::afterFrame()
{
    ReadFollowFrame frame;
    // Each flag is cleared whether or not its condition holds, so a request that no longer applies
    // isn't carried into a later frame. The pin comes before the scroll check, which then measures
    // the page where the jump has put it.
    if (std::exchange(m_followPending, false))
        frame.glideTo = followTarget();
    if (std::exchange(m_revealOnAirPending, false) && m_live)
        frame.revealOnAir = true;
    // A pin asked for by the start of the lead and one asked for by the
    // read moving make one jump.
    const bool pinForStart = std::exchange(m_pinAfterLeadStart, false) && m_leading;
    const bool pinForRead = std::exchange(m_leadFollowPending, false) && m_leading && !m_userScrolling;
    if (pinForStart || pinForRead)
        pinLead();
    if (std::exchange(m_scrollCheckPending, false) && m_leading && !m_pinning)
        frame.leadTo = leadCheck();
    return frame;
}

std::optional<double> ReadFollowMachine::onAirScrollTarget() const
{
    const auto offset = m_page.scrollOffset();
    const auto lead = leadLineY();
    if (!offset || !lead)
        return std::nullopt;
    const auto line = m_page.onAirLine();
    if (!line)
        return std::nullopt;
    // Brings the middle of the line onto the lead line: with the middle at 500 in the view, the
    // lead line at 200 and an offset of 1000, the target is 1300.
    const double target = line->boxTop + bodyTextInset + line->lineY + line->lineHeight / 2 + *offset - *lead;
    // The upper bound is raised to the lower one if need be, because std::clamp is undefined when
    // they are reversed.
    return std::clamp(target, m_page.minScrollOffset(),
                      std::max(m_page.minScrollOffset(), m_page.maxScrollOffset()));
}

std::optional<double> ReadFollowMachine::leadLineY() const
{
    const auto height = m_page.viewHeight();
    if (!height)
        return std::nullopt;
    return *height * readingLineShare;
}

double ReadFollowMachine::topSlack() const
{
    return m_slackOn ? m_page.viewHeight().value_or(0) * topSlackShare : 0;
}

double ReadFollowMachine::bottomSlack() const
{
    return m_slackOn ? m_page.viewHeight().value_or(0) * bottomSlackShare : 0;
}

// A pending follow, a lead or a selected block each hold this back.
void ReadFollowMachine::scheduleFollow()
{
    if (m_followPending || !m_following || m_leading || m_selectedBlock)
        return;
    m_followPending = true;
    m_page.requestFrame();
}

void ReadFollowMachine::scheduleLeadFollow()
{
    if (m_leadFollowPending)
        return;
    m_leadFollowPending = true;
    m_page.requestFrame();
}

std::optional<double> ReadFollowMachine::followTarget() const
{
    // The state may have changed between scheduling and the frame.
    if (!m_following || m_leading || !m_stationMode || m_selectedBlock)
        return std::nullopt;
    const auto target = onAirScrollTarget();
    const auto offset = m_page.scrollOffset();
    // Distances under the minimum are skipped, so the page doesn't twitch for tiny differences.
    if (!target || !offset || std::abs(*target - *offset) < minimumGlide)
        return std::nullopt;
    return target;
}

std::optional<int> ReadFollowMachine::leadCheck()
{
    if (!m_live)
        return std::nullopt;
    const auto lead = leadLineY();
    if (!lead)
        return std::nullopt;
    const auto words = m_page.wordsUnderLine(*lead);
    if (!words)
        return std::nullopt;
    // A read that already stands on the line is left alone.
    if (m_lastLivePosition >= words->start && m_lastLivePosition < words->end)
        return std::nullopt;
    // Remembered so that liveSignalChanged knows this position when the read reports it back.
    m_ledPosition = words->start;
    return words->start;
}

void ReadFollowMachine::pinLead()
{
    const auto target = onAirScrollTarget();
    if (!target)
        return;
    // The jump's own scroll events arrive while pinning and are ignored; a
    // failed jump changes nothing else.
    m_pinning = true;
    m_page.jumpTo(*target);
    m_pinning = false;
}

void ReadFollowMachine::cancelSettle()
{
    if (m_settleTimer)
        m_timers->cancel(*std::exchange(m_settleTimer, std::nullopt));
}

void ReadFollowMachine::settled()
{
    m_settleTimer.reset();
    m_userScrolling = false;
    // The read may have moved while the user scrolled, when pins are held back; the page catches
    // up now, unless the read stands where the page led it.
    if (m_leading && m_live && m_lastLivePosition != m_ledPosition)
        scheduleLeadFollow();
}

} // namespace kestrovale
