#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/display_windows/cast_screen.h"
#include "kestrovale/display_windows/loopback_show_member.h"

#include <memory>

namespace kestrovale {

/// A member model that joins this computer's own show over 127.0.0.1 (a
/// `LoopbackShowMember`) and reads as the session model of that join: how
/// the cast screen in the main window follows the caster's read, which the
/// hub bridges into the local show.
class LoopbackMemberModel final : public MemberDisplayModel
{
    Q_OBJECT

public:
    LoopbackMemberModel(std::shared_ptr<TimerSource> timers, LoopbackJoin join, QObject *parent = nullptr);
    ~LoopbackMemberModel() override;

    LoopbackShowMember &member() { return m_member; }

    SessionConnectionState connectionState() const override { return model().connectionState(); }
    FollowMode followMode() const override { return model().followMode(); }
    std::optional<QString> scriptHash() const override { return model().scriptHash(); }
    const PrompterScript &script() const override { return model().script(); }
    int position() const override { return model().position(); }
    std::optional<int> rawPosition() const override { return model().rawPosition(); }
    std::optional<int> highlightLead() const override { return model().highlightLead(); }
    std::shared_ptr<ScreenVersion> versionOnScreen() const override { return model().versionOnScreen(); }
    bool listeningForShow() const override { return model().listeningForShow(); }
    bool micFellBack() const override { return model().micFellBack(); }
    /// Leaves the show (the member says "bye").
    void dispose() override { m_member.dispose(); }

private:
    const SessionDisplayModel &model() const { return *m_model; }

    LoopbackShowMember m_member;
    SessionDisplayModel *m_model;
};

/// The cast screen's member models: each joins the local show over
/// loopback on the engine's timers.
decltype(CastScreenSettings::memberModel) loopbackMemberModels(std::shared_ptr<TimerSource> timers);

} // namespace kestrovale
