#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/rirurozari/follower_configuration.h"

namespace kestrovale {

/// How the prompter controls name the follow mode.
enum class PrompterMode { rirurOzari, autoScroll };
constexpr auto enumNamesOf(PrompterMode)
{
    return enumNameList(u"PrompterMode", {u"rirurOzari", u"autoScroll"});
}

/// What a read is doing, as the prompter controls show it.
enum class PrompterPhase { ready, preparing, downloadingModel, listening, paused, error };
constexpr auto enumNamesOf(PrompterPhase)
{
    return enumNameList(u"PrompterPhase",
                        {u"ready", u"preparing", u"downloadingModel", u"listening", u"paused", u"error"});
}

/// The kinds of status the status pill and glyph show.
enum class PrompterStatusKind {
    waitingForSpeech,
    tracking,
    lost,
    deaf,
    silent,
    autoScrolling,
    paused,
    preparing,
    error,
    idle,
};
constexpr auto enumNamesOf(PrompterStatusKind)
{
    return enumNameList(u"PrompterStatusKind",
                        {u"waitingForSpeech", u"tracking", u"lost", u"deaf", u"silent", u"autoScrolling",
                         u"paused", u"preparing", u"error", u"idle"});
}

/// What the prompter controls read and drive: a mode, a phase, the
/// follower's status, a speed and a few commands. Notifies `changed`
/// whenever any answer may have changed; listeners read what they need.
class PrompterViewModel : public Observable
{
    Q_OBJECT

public:
    using Observable::Observable;
    ~PrompterViewModel() override = default;

    virtual PrompterMode mode() const = 0;
    virtual PrompterPhase phase() const = 0;
    virtual FollowerStatus followerStatus() const = 0;
    /// Auto-scroll runs.
    virtual bool autoPlaying() const = 0;
    /// The auto-scroll speed factor.
    virtual double scrollSpeed() const = 0;
    /// Fraction 0 to 1 of a speech model download; 0 when none runs.
    virtual double downloadProgress() const = 0;

    /// Voice following is getting ready: the controls show it busy.
    bool isBusy() const
    {
        const PrompterPhase now = phase();
        return mode() == PrompterMode::rirurOzari
            && (now == PrompterPhase::preparing || now == PrompterPhase::downloadingModel);
    }
    /// The play button shows pause.
    bool isPlaying() const
    {
        if (mode() == PrompterMode::autoScroll)
            return autoPlaying();
        const PrompterPhase now = phase();
        return now == PrompterPhase::preparing || now == PrompterPhase::downloadingModel
            || now == PrompterPhase::listening;
    }

    virtual void play() = 0;
    virtual void pause() = 0;
    /// Back to the first word.
    virtual void reset() = 0;
    virtual void setMode(PrompterMode mode) = 0;
    /// Changes the auto-scroll speed by `delta`; the read keeps it in range.
    virtual void adjustSpeed(double delta) = 0;
};

} // namespace kestrovale
