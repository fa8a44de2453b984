/*
 * Adapts a loopback show member to the MemberDisplayModel interface: it owns the member, points at
 * the member's model and passes that model's change signal on as its own.
 */
#include "kestrovale/display_windows/loopback_member_model.h"

namespace kestrovale {

LoopbackMemberModel::LoopbackMemberModel(std::shared_ptr<TimerSource> timers, LoopbackJoin join,
                                         QObject *parent)
    : MemberDisplayModel(parent), m_member(std::move(timers), std::move(join)), m_model(&m_member.model())
{
    connect(m_model, &Observable::changed, this, &Observable::changed);
}

LoopbackMemberModel::~LoopbackMemberModel() = default;

decltype(CastScreenSettings::memberModel) loopbackMemberModels(std::shared_ptr<TimerSource> timers)
{
    return [timers = std::move(timers)](int port, const QString &deviceId, const QString &name,
                                        const QString &secret) -> std::unique_ptr<MemberDisplayModel> {
        // The closure keeps its timer source and copies the pointer for each model, so it can be
        // called repeatedly and its models share one source.
        return std::make_unique<LoopbackMemberModel>(
            timers, LoopbackJoin{.port = port, .deviceId = deviceId, .memberName = name, .secret = secret});
    };
}

} // namespace kestrovale
