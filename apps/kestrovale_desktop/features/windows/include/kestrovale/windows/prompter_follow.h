#pragma once

#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/rirurozari/follow_state.h"
#include "kestrovale/rirurozari/follower_configuration.h"
#include "kestrovale/rirurozari/voice_cause.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The follow controller of a read as the session drives it: it plays and
/// pauses voice following or auto-scroll, reports every word reached and
/// tells its phase, cause and deafness. A controller notifies `changed` on
/// every change of what it reports.
class PrompterFollow : public QObject
{
    Q_OBJECT

public:
    ~PrompterFollow() override = default;

    virtual bool isRunning() const = 0;
    virtual FollowPhase phase() const = 0;
    /// It falls back to auto-scroll by itself when voice following fails.
    virtual FollowMode mode() const = 0;
    virtual std::optional<VoiceCause> cause() const = 0;
    /// It hears nothing.
    virtual bool isDeaf() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void setSpeed(double speed) = 0;
    virtual void setMode(FollowMode mode) = 0;
    /// With `flush`, results are held back a while and the engine is reset.
    virtual void seekToWord(int word, bool flush) = 0;
    /// Back to the first word.
    virtual void restart() = 0;
    virtual void replaceScript(const PrompterScript &script, int anchorWord) = 0;
    virtual void beginScrub() = 0;
    /// Stops everything; no notifications afterwards.
    virtual void dispose() = 0;

Q_SIGNALS:
    void changed();
};

/// What a read hands its follow controller.
struct PrompterFollowSetup {
    std::optional<FollowerConfiguration> configuration;
    bool preferOffline = false;
    FollowMode mode = FollowMode::rirurOzari;
    double speed = 1.0;
    PrompterScript script;
    /// The read's current word, on request.
    std::function<int()> currentWord;
    /// Every word following reaches.
    std::function<void(int word)> onWord;
    /// Auto-scroll reached the last word, or following stopped.
    std::function<void()> onReachedEnd;
};

/// Makes the follow controller of a read.
using PrompterFollowFactory = std::function<std::unique_ptr<PrompterFollow>(PrompterFollowSetup setup)>;

/// A controller that follows nothing: it only keeps its mode and whether it
/// runs. Reads made without a factory get one.
std::unique_ptr<PrompterFollow> idleFollow(const PrompterFollowSetup &setup);

} // namespace kestrovale
