/*
 * Gives a read its voice following by wrapping a PrompterFollowController behind the
 * PrompterFollow interface. controllerFollow hands the caller's setup to ControllerFollow, whose
 * settingsOf turns it into controller settings before the controller is built. From then on calls
 * go straight through, and the controller's changed signal is passed on as the interface's own.
 * The wrapper keeps no state besides the controller, so a getter answers with whatever the
 * controller says at that moment.
 */
#include "kestrovale/read/prompter_follow.h"
#include "kestrovale/read/prompter_follow_controller.h"

namespace kestrovale {

namespace {

/// The voice engines' follow controller as a read drives it.
class ControllerFollow final : public PrompterFollow
{
public:
    // settingsOf is static because it runs in the initializer list, before m_controller exists.
    // The setup comes by value so that its callbacks can be moved on instead of copied.
    explicit ControllerFollow(PrompterFollowSetup setup) : m_controller(settingsOf(std::move(setup)))
    {
        // Signal tied to signal, so listeners connect to the interface and need not know the
        // controller.
        connect(&m_controller, &PrompterFollowController::changed, this, &PrompterFollow::changed);
    }

    PrompterFollowController &controller() { return m_controller; }

    bool isRunning() const override { return m_controller.playing(); }
    FollowPhase phase() const override { return m_controller.phase(); }
    FollowMode mode() const override { return m_controller.mode(); }
    std::optional<VoiceCause> cause() const override { return m_controller.cause(); }
    bool isDeaf() const override { return m_controller.deafSuspected(); }
    std::optional<FollowerStatus> followerStatus() const override { return m_controller.followerStatus(); }
    std::optional<ModelFailureKind> failureKind() const override { return m_controller.failureKind(); }
    std::optional<QString> failureDetail() const override { return m_controller.failureDetail(); }
    std::optional<QString> failureCode() const override { return m_controller.failureCode(); }
    std::optional<QString> hearsNothing() const override { return m_controller.hearsNothing(); }
    bool microphoneAloneRefused() const override { return m_controller.microphoneAloneRefused(); }

    void play() override { m_controller.play(); }
    void pause() override { m_controller.pause(); }
    void setSpeed(double speed) override { m_controller.setSpeed(speed); }
    void setMode(FollowMode mode) override { m_controller.setMode(mode); }
    void seekToWord(int word, bool flush) override { m_controller.seekToWord(word, flush); }
    void restart() override { m_controller.restart(); }
    void replaceScript(const PrompterScript &script, int anchorWord) override
    {
        m_controller.replaceScript(script, anchorWord);
    }
    void beginScrub() override { m_controller.beginScrub(); }
    void reselectEngine(bool automatic, const std::optional<QString> &language, bool microphone) override
    {
        m_controller.reselectEngine(automatic, language, microphone);
    }
    void setLanguage(const QString &language) override { m_controller.setLanguage(language); }
    void dismissVoiceNotice() override { m_controller.dismissVoiceNotice(); }
    void dispose() override { m_controller.dispose(); }

private:
    // Moves callbacks out of its own copy of the setup; a member that has been moved from must not
    // be read again further down. A setup without a configuration gets a default
    // FollowerConfiguration.
    static PrompterFollowControllerSettings settingsOf(PrompterFollowSetup setup)
    {
        PrompterFollowControllerSettings settings{
            .currentWord = std::move(setup.currentWord),
            .moveTo = std::move(setup.onWord),
            .preparePack = std::move(setup.preparePack),
            .lastPreparationFailure = std::move(setup.lastPreparationFailure),
            .beforeOpen = std::move(setup.beforeOpen),
            .onListening = std::move(setup.onListening),
            .engineAsked = std::move(setup.engineAsked),
            .reportFault = std::move(setup.reportFault),
            .configuration = setup.configuration.value_or(FollowerConfiguration{}),
            .language = setup.language,
            .mode = setup.mode,
            .script = setup.script,
            .onReachedEnd = setup.onReachedEnd,
            .onStopped = setup.onReachedEnd,
            .onVoiceStart = std::move(setup.onVoiceStart),
            .speed = setup.speed};
        // Tested before wrapping: a lambda around an empty function would itself count as set, and
        // would replace the settings' own createEngine with one that fails when called.
        if (setup.createEngine)
            settings.createEngine = [create = std::move(setup.createEngine)](const QString &language) {
                return FollowEngineCreation(create(language));
            };
        // The clock and the timers are replaced just when the setup brings them; otherwise the
        // values the settings type starts with stay in place.
        if (setup.clock)
            settings.clock = std::move(setup.clock);
        if (setup.timers)
            settings.timers = std::move(setup.timers);
        return settings;
    }

    PrompterFollowController m_controller;
};

} // namespace

std::unique_ptr<PrompterFollow> controllerFollow(PrompterFollowSetup setup)
{
    return std::make_unique<ControllerFollow>(std::move(setup));
}

} // namespace kestrovale
