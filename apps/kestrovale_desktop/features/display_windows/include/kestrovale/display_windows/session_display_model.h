#pragma once

#include "kestrovale/connectivity/member_script_versions.h"
#include "kestrovale/display_windows/member_display_model.h"

#include "kestrovale/session/session_screen_messages.h"

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The member model over this computer's side of a joined show: the script
/// and snapshot messages of the leader become the script, position, mode and
/// lead a display surface shows, and its voice-source orders the listening
/// flags. It applies the script and the snapshot the session already holds
/// at once. Each time the session is welcomed it tells the leader what this
/// screen shows ("screenCaps" with text versions) and, for a strip, the last
/// strip state again, so that a rejoin after a drop restores both. When the
/// leader ends the show, `onEnded` runs (a window closes itself). Of the
/// language versions the leader sends, the one for the script on screen is
/// shown instead of the script's own text; it goes when the script changes
/// or the leader chooses none for it.
class SessionDisplayModel final : public MemberDisplayModel
{
    Q_OBJECT

public:
    /// A model without a session yet shows the empty text, "disconnected",
    /// until `attach`.
    explicit SessionDisplayModel(std::shared_ptr<MemberSession> session, QObject *parent = nullptr);
    ~SessionDisplayModel() override;

    /// Follows the session from now on (a model that dialled first); a
    /// disposed model, or one that has a session, ignores it.
    void attach(std::shared_ptr<MemberSession> session);
    MemberSession *session() const { return m_session.get(); }

    /// Remembers the strip's state and sends it to the leader while
    /// connected; it is sent again on every later welcome.
    void sendStripState(const StripState &state);
    const std::optional<StripState> &lastStripState() const { return m_lastStripState; }

    SessionConnectionState connectionState() const override;
    FollowMode followMode() const override { return m_mode; }
    std::optional<QString> scriptHash() const override { return m_hash; }
    const PrompterScript &script() const override { return m_script; }
    int position() const override;
    std::optional<int> rawPosition() const override { return m_raw; }
    std::optional<int> highlightLead() const override { return m_lead; }
    std::shared_ptr<ScreenVersion> versionOnScreen() const override { return m_onScreen; }
    bool listeningForShow() const override { return m_listening; }
    bool micFellBack() const override { return m_fellBack; }
    /// Stops listening and lets the session go; a second call does nothing.
    void dispose() override;

    /// What a message of the leader changes (connected to the session's signals).
    void takeScript(const SessionScriptMessage &message);
    void takeSnapshot(const SessionSnapshot &snapshot);
    void takeMessage(const SessionMessage &message);

private:
    void greet();
    /// Builds the version on screen again from the kept messages; whether it
    /// is another one now.
    bool refreshVersion();

    std::shared_ptr<MemberSession> m_session;
    SessionConnectionState m_state = SessionConnectionState::disconnected;
    FollowMode m_mode = FollowMode::autoScroll;
    std::optional<QString> m_hash;
    PrompterScript m_script;
    /// The script's paragraphs as a version lines up with them; none until a script.
    std::optional<QList<VersionParagraph>> m_paragraphs;
    MemberScriptVersions m_versions;
    std::shared_ptr<ScreenVersion> m_onScreen;
    std::optional<int> m_raw;
    std::optional<int> m_lead;
    bool m_listening = false;
    bool m_fellBack = false;
    std::optional<StripState> m_lastStripState;
    bool m_disposed = false;
    QList<QMetaObject::Connection> m_connections;

public:
    /// Runs once the leader ends the show ("ended"), unless disposed.
    std::function<void()> onEnded;
};

} // namespace kestrovale
