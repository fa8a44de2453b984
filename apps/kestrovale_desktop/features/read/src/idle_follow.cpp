/*
 * Provides a PrompterFollow that follows nothing: its phase stays idle, and speed, seeks, scrubs,
 * restarts and new scripts are ignored. idleFollow takes just the mode from the setup, and the
 * object remembers that mode and whether it is playing.
 */
#include "kestrovale/read/prompter_follow.h"

namespace kestrovale {

namespace {

class IdleFollow final : public PrompterFollow
{
public:
    explicit IdleFollow(FollowMode mode) : m_mode(mode) {}

    bool isRunning() const override { return m_running; }
    FollowPhase phase() const override { return FollowPhase::idle; }
    FollowMode mode() const override { return m_mode; }
    std::optional<VoiceCause> cause() const override { return std::nullopt; }
    bool isDeaf() const override { return false; }
    // Flips the flag without emitting changed, so a caller that shows the running state has to
    // read isRunning again.
    void play() override { m_running = true; }
    void pause() override { m_running = false; }
    void setSpeed(double) override {}
    void setMode(FollowMode mode) override { m_mode = mode; }
    void seekToWord(int, bool) override {}
    void restart() override {}
    void replaceScript(const PrompterScript &, int) override {}
    void beginScrub() override {}
    void dispose() override { m_running = false; }

private:
    FollowMode m_mode;
    bool m_running = false;
};

} // namespace

std::unique_ptr<PrompterFollow> idleFollow(const PrompterFollowSetup &setup)
{
    return std::make_unique<IdleFollow>(setup.mode);
}

} // namespace kestrovale
