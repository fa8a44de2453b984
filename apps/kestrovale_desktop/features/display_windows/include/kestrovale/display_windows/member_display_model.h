#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/prompter/prompter_script.h"
#include "kestrovale/prompter/version/screen_version.h"
#include "kestrovale/rirurozari/follow_state.h"
#include "kestrovale/session/member_session.h"

#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

/// What a display member of a show sees of the leader's read: the script it
/// shows, where the read stands and how it is led. A display window and the
/// cast screen read their surface from one of these and nothing else; it
/// notifies `changed` on every change. The model that joins the main
/// window's loopback show implements it; tests give their own.
class MemberDisplayModel : public Observable
{
    Q_OBJECT

public:
    using Observable::Observable;
    ~MemberDisplayModel() override = default;

    /// `disconnected` at start.
    virtual SessionConnectionState connectionState() const = 0;
    /// `rirurOzari` while the leader's snapshot says voice tracking, else `autoScroll`.
    virtual FollowMode followMode() const = 0;
    /// The content hash of the script received; none until one arrived.
    virtual std::optional<QString> scriptHash() const = 0;
    /// The script shown; empty until one arrived.
    virtual const PrompterScript &script() const = 0;
    /// The display word being read, within the script's words.
    virtual int position() const = 0;
    /// The token position of the last snapshot; none until one carried it.
    virtual std::optional<int> rawPosition() const = 0;
    /// The leader's highlight lead; none until a snapshot carried it.
    virtual std::optional<int> highlightLead() const = 0;
    /// The translated version the leader shows this screen, or null.
    virtual std::shared_ptr<ScreenVersion> versionOnScreen() const = 0;
    /// This computer listens for the show (the leader's voice-source order).
    virtual bool listeningForShow() const = 0;
    /// Its microphone fell back to the system microphone.
    virtual bool micFellBack() const = 0;
    /// Stops listening and leaves the show.
    virtual void dispose() = 0;
};

} // namespace kestrovale
