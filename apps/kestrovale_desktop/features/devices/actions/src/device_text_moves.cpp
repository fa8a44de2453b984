// Texts between this computer and its devices: offered, copied, taken and
// given, each ending in the notice its outcome calls for.
#include "kestrovale/device_actions/device_actions.h"

#include "device_actions_support.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

namespace kestrovale {

using namespace device_actions;

namespace {

void sendOn(const DeviceActionsInputs &in, const QString &deviceId, const Script &script)
{
    // Only the real hub holds the channels an offer travels on.
    auto *const hub = dynamic_cast<ConnectivityHub *>(in.hub.get());
    const std::optional<QString> offer = hub ? hub->pushScript(deviceId, script) : std::nullopt;
    if (!in.page)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(in.page);
    if (!offer)
        notify(in, texts.transferNoDevices(), NoticeTone::error);
    else
        notify(in, texts.transferSentTo(deviceActionTitleOf(texts, script), deviceNameOf(in, deviceId)),
               NoticeTone::success);
}

QCoro::Task<void> copyOn(Inputs in, Script script)
{
    if (!in->hub)
        co_return;
    const auto copying = in->hub->copyToLibrary(script);
    const std::optional<Script> copy = co_await copying;
    if (!copy || !in->page)
        co_return;
    const l10n::AppLocalizations &texts = l10n::l10n(in->page);
    notify(*in, l10n::PlatformStrings(texts).platformTransferCopiedHere(deviceActionTitleOf(texts, script)),
           NoticeTone::success);
}

/// The notice of a move that did not happen; none where the move went, or
/// may have gone, through.
std::optional<QString> unmovedNotice(const DeviceActionsInputs &in, const QString &deviceId,
                                     TextMoveOutcome outcome)
{
    const l10n::AppLocalizations &texts = l10n::l10n(in.page);
    switch (outcome) {
    case TextMoveOutcome::moved:
    case TextMoveOutcome::unconfirmed:
        return std::nullopt;
    case TextMoveOutcome::unreachable:
        return texts.sessionScreenUnreachable(deviceNameOf(in, deviceId));
    case TextMoveOutcome::refused:
        return texts.textMoveRefused(deviceNameOf(in, deviceId));
    }
    return std::nullopt;
}

QCoro::Task<void> takeOn(Inputs in, QString deviceId, Script script)
{
    if (!in->hub)
        co_return;
    const auto taking = in->hub->takeText(deviceId, script);
    const TakenText taken = co_await taking;
    if (!in->page)
        co_return;
    // A device that does not move texts keeps its text; the user still
    // gets it here, as a copy.
    if (taken.outcome == TextMoveOutcome::refused && !in->hub->movesTextsWith(deviceId)) {
        const auto copying = copyOn(in, std::move(script));
        co_await copying;
        co_return;
    }
    if (const std::optional<QString> notice = unmovedNotice(*in, deviceId, taken.outcome))
        notify(*in, *notice, NoticeTone::error);
}

QCoro::Task<void> giveOn(Inputs in, QString deviceId, Script script)
{
    if (!in->hub)
        co_return;
    const auto giving = in->hub->giveText(deviceId, script);
    const TextMoveOutcome outcome = co_await giving;
    if (!in->page)
        co_return;
    // A device that does not move texts can still be offered one.
    if (outcome == TextMoveOutcome::refused && !in->hub->movesTextsWith(deviceId)) {
        sendOn(*in, deviceId, script);
        co_return;
    }
    // A device that moves texts and refused one says so, as it does when a
    // text is taken from it: the user dropped the text and it stayed here.
    if (const std::optional<QString> notice = unmovedNotice(*in, deviceId, outcome))
        notify(*in, *notice, NoticeTone::error);
}

} // namespace

void DeviceActions::sendScriptToDevice(const QString &deviceId, const Script &script) const
{
    sendOn(*m_in, deviceId, script);
}

QCoro::Task<void> DeviceActions::copyScriptToThisMac(Script script) const
{
    return copyOn(m_in, std::move(script));
}

QCoro::Task<void> DeviceActions::takeScriptToThisMac(QString deviceId, Script script) const
{
    return takeOn(m_in, std::move(deviceId), std::move(script));
}

QCoro::Task<void> DeviceActions::giveScriptToDevice(QString deviceId, Script script) const
{
    return giveOn(m_in, std::move(deviceId), std::move(script));
}

} // namespace kestrovale
