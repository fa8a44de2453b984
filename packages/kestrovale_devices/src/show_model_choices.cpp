#include "show_model_state.h"

#include <algorithm>

namespace kestrovale {

bool DesktopShowModel::State::isMember(const QString &id) const
{
    const QList<HostMember> members = s.hub->members();
    return std::any_of(members.cbegin(), members.cend(),
                       [&](const HostMember &member) { return member.deviceId == id; });
}

void DesktopShowModel::State::chooseStripVersion(const QString &id, const std::optional<QString> &code)
{
    const QString key = id == DesktopShowModel::thisDeviceId ? StandingTicks::thisComputer.toString() : id;
    s.ticks->setStripVersion(key, code);
    s.hub->syncVersions();
    notify();
}

void DesktopShowModel::setForm(const QString &id, std::optional<bool> full, std::optional<bool> strip)
{
    if (id == thisDeviceId) {
        if (strip)
            d->s.ticks->setStrip(*strip);
        if (full)
            d->setFullHere(*full);
    } else {
        d->s.ticks->setForms(id, full, strip);
        d->s.hub->stripChoiceChanged();
    }
    d->notify();
}

void DesktopShowModel::chooseVersion(const QString &id, const std::optional<QString> &code)
{
    // A screen that shows only its strip has no full text to translate:
    // the version the user picks is the strip's.
    const bool connected = d->isMember(id);
    if (connected && d->stripOnly(id, connected)) {
        d->chooseStripVersion(id, code);
        return;
    }
    // This computer's choices are kept under its own key, never its row's.
    const QString key = id == thisDeviceId ? StandingTicks::thisComputer.toString() : id;
    d->s.ticks->setVersion(key, code);
    d->s.hub->syncVersions();
    d->notify();
}

void DesktopShowModel::chooseVoiceSource(const QString &id, const std::optional<QString> &inputId)
{
    // A device that is away cannot be told its microphone now: it is kept
    // for when the device comes back.
    if (inputId && id != thisDeviceId && !d->s.hub->voiceInputsOf(id))
        d->s.hub->setPreferredVoiceInput(id, *inputId);
    d->s.voiceSource->choose(id, inputId);
    d->notify();
}

void DesktopShowModel::manage(const QString &id)
{
    if (!d->disposed && d->s.shell.manage)
        d->s.shell.manage(id);
}

void DesktopShowModel::explainThisDevice()
{
    if (!d->disposed && d->s.shell.explainThisDevice)
        d->s.shell.explainThisDevice();
}

std::pair<QString, QString> DesktopShowModel::formLabels() const
{
    return {d->s.formWords.full(), d->s.formWords.strip()};
}

QString DesktopShowModel::versionLabel() const
{
    return d->s.versionWords.label();
}

QString DesktopShowModel::voiceSourceChooseLabel() const
{
    return d->s.voiceWords.choose();
}

QString DesktopShowModel::voiceSystemDefaultLabel() const
{
    return d->s.voiceWords.systemDefault();
}

StripLabels DesktopShowModel::stripLookLabels() const
{
    return d->s.formWords.stripLabels();
}

} // namespace kestrovale
