#include "show_model_state.h"

namespace kestrovale {

QList<DeviceRow> DesktopShowModel::rows() const
{
    return {};
}

std::optional<ThisDeviceRow> DesktopShowModel::thisDevice() const
{
    return std::nullopt;
}

std::optional<QString> DesktopShowModel::voiceHelpTitle() const
{
    return std::nullopt;
}

ShowPhase DesktopShowModel::phase() const
{
    return ShowPhase::idle;
}

bool DesktopShowModel::canStart() const
{
    return false;
}

std::shared_ptr<ShowRead> DesktopShowModel::State::currentRead() const
{
    return s.prompter->current();
}

} // namespace kestrovale
