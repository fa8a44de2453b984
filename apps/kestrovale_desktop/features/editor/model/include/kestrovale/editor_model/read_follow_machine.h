#pragma once

#include "kestrovale/core/timer_source.h"

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

/// Word indices of the whole document, `start` included, `end` excluded.
struct ReadWordRange {
    int start = 0;
    int end = 0;
    friend bool operator==(const ReadWordRange &, const ReadWordRange &) = default;
};

/// Where the on-air word's text line lies, in view coordinates (0 at the
/// top of the document view).
struct OnAirLineGeometry {
    /// Top of the on-air block's body box.
    double boxTop = 0;
    /// Top of the word's text line inside the laid-out body text.
    double lineY = 0;
    /// The laid-out text's preferred line height.
    double lineHeight = 0;
};

/// What the machine needs of the page that shows the document, measured
/// after layout, and the one thing it does to it directly. Every
/// measurement is none while its view is not laid out; the machine then
/// does nothing and the next notification or scroll tries again.
class ReadFollowPage
{
public:
    virtual ~ReadFollowPage() = default;
    /// Height of the document view; none before its first layout.
    virtual std::optional<double> viewHeight() const = 0;
    /// The page's scroll offset; none while it has no scroll position.
    virtual std::optional<double> scrollOffset() const = 0;
    virtual double minScrollOffset() const = 0;
    virtual double maxScrollOffset() const = 0;
    /// The on-air word's text line; none without an on-air place or while
    /// its block is not laid out.
    virtual std::optional<OnAirLineGeometry> onAirLine() const = 0;
    /// The words of the text line under view position y (the first word of
    /// the next block in a gap, the last word below the last block); none
    /// without words.
    virtual std::optional<ReadWordRange> wordsUnderLine(double y) const = 0;
    /// Asks for one frame; `ReadFollowMachine::afterFrame` runs after it.
    virtual void requestFrame() = 0;
    /// Moves the offset at once, without animation. The scroll events it
    /// causes reach the machine while it is pinning and are ignored.
    virtual void jumpTo(double offset) = 0;
};

/// What the live read looks like at one of its notifications.
struct ReadFollowSignal {
    bool live = false;
    bool leading = false;
    int position = 0;
};

/// What the caller does at once after a notification of the live read.
struct ReadFollowReaction {
    /// Correct the scroll offset by this now, without animation and not as
    /// a user's scroll (0: nothing); the top slack grows or shrinks by the
    /// same amount, so the text stays put.
    double shiftOffsetBy = 0;
    /// Leading began: take the keyboard focus from the control that holds it.
    bool dropFocus = false;
    /// Leading began or the read left live: no block is open for editing.
    bool endStationEdit = false;
    friend bool operator==(const ReadFollowReaction &, const ReadFollowReaction &) = default;
};

/// What the caller does after a frame, once the page shows the latest
/// layout.
struct ReadFollowFrame {
    /// Glide to this offset over `glideTime` with the editor curve.
    std::optional<double> glideTo;
    /// Send this word to `LiveReadingSignal::leadTo`.
    std::optional<int> leadTo;
    /// Bring the on-air block's row into view over `revealOnAirTime`,
    /// aligned at `revealOnAirAlignment`.
    bool revealOnAir = false;
    friend bool operator==(const ReadFollowFrame &, const ReadFollowFrame &) = default;
};

/// How the document editor's page and the live read move together,
/// without widgets. In station mode the page follows the read: after each
/// change it glides so that the on-air word's line sits on the reading
/// line, until the user scrolls or a block is selected or revealed. While
/// the editor leads, the page's scroll drives the read: the read moves to
/// the first word of the line under the lead line unless it stands on that
/// line already, and a read that moves by itself pins the page to it,
/// except during a scroll gesture and for `settleTime` after it. Both
/// carry slack above and below the blocks so any word can reach the line.
///
/// Work that needs the finished layout is scheduled for after the next
/// frame, each kind at most once per frame, and runs in `afterFrame`.
/// The page must outlive the machine.
class ReadFollowMachine
{
public:
    /// The reading and the lead line, as a share of the view's height.
    static constexpr double readingLineShare = 0.3;
    static constexpr double topSlackShare = 0.3;
    static constexpr double bottomSlackShare = 0.7;
    /// From the top of a body's box to its first text line.
    static constexpr double bodyTextInset = 2;
    /// A follow closer than this to its target does not glide.
    static constexpr double minimumGlide = 1;
    static constexpr std::chrono::milliseconds glideTime{220};
    static constexpr std::chrono::milliseconds revealOnAirTime{300};
    static constexpr double revealOnAirAlignment = 0.35;
    static constexpr std::chrono::milliseconds revealBlockTime{220};
    static constexpr double revealBlockAlignment = 0.3;
    static constexpr std::chrono::milliseconds settleTime{400};

    ReadFollowMachine(ReadFollowPage &page, std::shared_ptr<TimerSource> timers);
    ~ReadFollowMachine();
    ReadFollowMachine(const ReadFollowMachine &) = delete;
    ReadFollowMachine &operator=(const ReadFollowMachine &) = delete;

    /// Station mode (the station leads the live read) began or ended: the
    /// selection goes and following resumes. The caller passes the next
    /// notification of the signal to `liveSignalChanged`.
    void setStationMode(bool on);
    ReadFollowReaction liveSignalChanged(const ReadFollowSignal &signal);
    /// The host gave another signal: its read comes into view once again.
    void signalReplaced();

    /// Every change of the scroll offset.
    void scrolled();
    /// A scroll gesture of the user: moving (with a direction) or at rest.
    void userScrolled(bool hasDirection);

    /// "Back to the reading line" and "Read from here".
    void resumeFollow();
    /// A block selected (or none) in station mode; the page holds still
    /// while one is selected.
    void selectBlock(std::optional<int> block);
    /// The station's rail shows this block: following stops and it becomes
    /// the selected block. The caller brings its row into view over
    /// `revealBlockTime`, aligned at `revealBlockAlignment`.
    void reveal(int block);

    /// Runs what waited for the frame.
    ReadFollowFrame afterFrame();

    /// The offset that puts the middle of the on-air word's line on the
    /// reading line, clamped to the page; none when something is not laid out.
    std::optional<double> onAirScrollTarget() const;
    /// In view coordinates; none before the view's first layout.
    std::optional<double> leadLineY() const;
    /// Space above the first block and below the last; 0 while the page
    /// carries no slack.
    double topSlack() const;
    double bottomSlack() const;

    bool slackOn() const { return m_slackOn; }
    bool leading() const { return m_leading; }
    bool following() const { return m_following; }
    bool pinning() const { return m_pinning; }
    bool userScrolling() const { return m_userScrolling; }
    std::optional<int> selectedBlock() const { return m_selectedBlock; }
    /// Station mode without leading and without following: the page shows
    /// "Back to the reading line".
    bool showsBackToLine() const { return m_stationMode && !m_leading && !m_following; }

private:
    void scheduleFollow();
    void scheduleLeadFollow();
    std::optional<double> followTarget() const;
    std::optional<int> leadCheck();
    void pinLead();
    void cancelSettle();
    void settled();

    ReadFollowPage &m_page;
    std::shared_ptr<TimerSource> m_timers;
    bool m_slackOn = false;
    bool m_stationMode = false;
    bool m_live = false;
    bool m_leading = false;
    bool m_following = true;
    bool m_revealedOnce = false;
    bool m_pinning = false;
    bool m_userScrolling = false;
    std::optional<int> m_selectedBlock;
    bool m_followPending = false;
    bool m_scrollCheckPending = false;
    bool m_leadFollowPending = false;
    bool m_pinAfterLeadStart = false;
    bool m_revealOnAirPending = false;
    std::optional<TimerId> m_settleTimer;
    int m_lastLivePosition = -1;
    int m_ledPosition = -1;
};

} // namespace kestrovale
