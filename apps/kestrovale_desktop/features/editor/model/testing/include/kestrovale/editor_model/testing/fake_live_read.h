// A read and a voice source the live reading signal can be tested over:
// they keep their state in plain fields, record the commands that reach
// them and tell `changed` as the prompter's read does.
#pragma once

#include "kestrovale/editor_model/live_read_session.h"
#include "kestrovale/editor_model/live_voice_source.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace kestrovale::testing {

// Commands that change the state tell of it themselves, while a test that writes to the fields has
// to call tell. Once ended, the read ignores seeks, steps and play toggles, but mode and speed
// still change.
class FakeLiveReadSession final : public LiveReadSession
{
public:
    /// A read of `words` words whose paragraphs start at `paragraphStarts`.
    explicit FakeLiveReadSession(int words = 100, QList<int> paragraphStarts = {0, 10, 20, 30})
        : m_words(words), m_starts(std::move(paragraphStarts))
    {
    }

    bool ended() const override { return isEnded; }
    std::optional<Script> script() const override { return readScript; }
    bool drivenFromEditor() const override { return driven; }
    bool ledFromEditor() const override { return led; }
    int position() const override { return word; }
    bool playing() const override { return isPlaying; }
    double speed() const override { return speedValue; }
    FollowMode mode() const override { return modeValue; }
    FollowMode initialMode() const override { return initialModeValue; }
    int blockCount() const override { return int(m_starts.size()); }
    // The first start past the position is found and the block before it taken: with starts 0, 10,
    // 20 and 30, position 9 is in block 0 and position 10 in block 1. A position before the first
    // start, or a read without starts, gives 0.
    int blockAt(int at) const override
    {
        const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), at);
        return after == m_starts.begin() ? 0 : int(after - m_starts.begin()) - 1;
    }
    FollowPhase followPhase() const override { return phase; }
    std::optional<QString> followHearsNothing() const override { return hearsNothing; }
    std::optional<QString> followFailureDetail() const override { return failureDetail; }
    std::optional<QString> followFailureCode() const override { return failureCode; }

    void seekTo(int to) override
    {
        if (isEnded)
            return;
        // Kept as asked, before the clamp, so a test sees what the caller really sent.
        seeks.push_back(to);
        // With 100 words a seek to 150 lands on 99. The inner max keeps the upper bound at 0 for a
        // read of no words, since clamp needs its bounds in order.
        word = std::clamp(to, 0, std::max(0, m_words - 1));
        Q_EMIT changed();
    }
    // Only the sign of delta counts, so 3 moves one block just as 1 does. From word 15, in block
    // 1, a step back goes to 0 and not to that block's own start at 10.
    bool stepBlock(int delta) override
    {
        if (isEnded || delta == 0 || m_starts.isEmpty())
            return false;
        const int target = blockAt(word) + (delta > 0 ? 1 : -1);
        if (target < 0 || target >= m_starts.size())
            return false;
        // Going through seekTo records the step in seeks and tells of it once.
        seekTo(m_starts[target]);
        return true;
    }
    void toTop() override { seekTo(0); }
    void togglePlay() override
    {
        if (isEnded)
            return;
        ++playToggles;
        isPlaying = !isPlaying;
        Q_EMIT changed();
    }
    // Leaves initialModeValue alone, so the two modes can differ after a toggle.
    void toggleMode() override
    {
        modeValue = modeValue == FollowMode::autoScroll ? FollowMode::rirurOzari : FollowMode::autoScroll;
        Q_EMIT changed();
    }
    void changeSpeed(double delta) override
    {
        // Held between 0.5 and 3.0; the change is told even when the clamp leaves the speed as it
        // was.
        speedValue = std::clamp(speedValue + delta, 0.5, 3.0);
        Q_EMIT changed();
    }
    // Just counted: no field a listener could read changes, so nothing is told.
    void listenAgain() override { ++listenAgains; }
    void dismissVoiceNotice() override { ++noticeDismissals; }
    QCoro::Task<void> end() override
    {
        ++ends;
        // Set before the signal, so a listener that asks sees the read ended. A second call is
        // counted again.
        isEnded = true;
        Q_EMIT changed();
        co_return;
    }

    /// Tells the listeners of a change made to the fields.
    void tell() { Q_EMIT changed(); }

    bool isEnded = false;
    bool driven = true;
    bool led = true;
    int word = 0;
    bool isPlaying = false;
    double speedValue = 1.0;
    FollowMode modeValue = FollowMode::rirurOzari;
    FollowMode initialModeValue = FollowMode::rirurOzari;
    std::optional<Script> readScript;
    FollowPhase phase = FollowPhase::idle;
    std::optional<QString> hearsNothing;
    std::optional<QString> failureDetail;
    std::optional<QString> failureCode;

    std::vector<int> seeks;
    int playToggles = 0;
    int listenAgains = 0;
    int noticeDismissals = 0;
    int ends = 0;

private:
    int m_words;
    QList<int> m_starts;
};

// The test sets what the voice source answers; dismissTrouble is the one command that reaches it.
class FakeLiveVoiceSource final : public LiveVoiceSource
{
public:
    std::optional<int> nextWord() const override { return next; }
    std::optional<QString> deafOn() const override { return deaf; }
    std::optional<QString> troubleDevice() const override { return trouble; }
    std::optional<VoiceCause> troubleCause() const override { return cause; }
    std::optional<QString> listeningDevice() const override { return listening; }
    bool fellBack() const override { return fell; }
    void dismissTrouble() override
    {
        // Counted even with no trouble to dismiss, while changed goes out just when there was one.
        ++dismissals;
        if (trouble) {
            trouble.reset();
            Q_EMIT changed();
        }
    }
    void tell() { Q_EMIT changed(); }

    std::optional<int> next;
    std::optional<QString> deaf;
    std::optional<QString> trouble;
    std::optional<VoiceCause> cause;
    std::optional<QString> listening;
    bool fell = false;
    int dismissals = 0;
};

} // namespace kestrovale::testing
