// Reading here, leading the read from the editor, the show list and the
// texts the devices screens ask of the page.
#include "kestrovale/shell_page/shell_page_state.h"

#include "shell_page_parts.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/device_actions/device_actions.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/devices_list_card.h"
#include "kestrovale/devices/help_card.h"
#include "kestrovale/editor_model/station_listens.h"
#include "kestrovale/editor_station/station_parts.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter_screen/main_window/launch_plan.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/show/desktop_show_wiring.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_source/editor_voice_source.h"

#include <QDebug>

#include <utility>

using namespace Qt::StringLiterals;

namespace kestrovale {

// An ended read can still be the current one; it gives null just as no read does, so callers need
// a single null test.
PrompterSession *runningRead(const AppEngine &engine)
{
    PrompterSession *read = PrompterSession::current(engine);
    return read && !read->ended() ? read : nullptr;
}

// Compares sessions, not just whether the main window shows something: a main window still holding
// another read gives false. The null test comes first, so an empty main window never matches a
// missing read.
bool ShellPageState::readingHere() const
{
    PrompterSession *read = runningRead(m_engine);
    return read && MainWindowRead::of(m_engine).session() == read;
}

void ShellPageState::readHere(bool on)
{
    PrompterSession *read = runningRead(m_engine);
    // Asking for the state that already holds does nothing. With on false while the read is not
    // here, this return also keeps close() from reaching a main window that shows some other
    // session.
    if (!read || on == readingHere())
        return;
    if (!on) {
        MainWindowRead::of(m_engine).close();
        return;
    }
    // The task runs on after this call, so it is given a shared pointer to the read instead of the
    // raw one. shared_from_this() requires that the session is already owned by a shared_ptr.
    if (m_page)
        detach(readHereAgain(m_page, read->shared_from_this()), u"read here"_s);
}

void ShellPageState::toOperator()
{
    PrompterSession *read = runningRead(m_engine);
    DesktopShowModel *model = show();
    // Both the running read and a model that can operate are needed before either step below, so
    // the editor is not opened beside a read that cannot be led.
    if (!read || !model || !model->canOperate())
        return;
    model->operate();
    openEditorBesideRead(m_engine, *read);
}

void ShellPageState::launchPrompter(const Script &script, int startParagraph)
{
    if (!m_page || m_disposed)
        return;
    DesktopShowModel *model = show();
    // Without a show model the prompt window opens directly on the page. With one, the model plays
    // the script.
    if (!model) {
        detach(showPromptWindow(m_page, script, {.startParagraph = startParagraph}), u"a read"_s);
        return;
    }
    // The keys are read at the moment of the launch, because the ones held down then decide
    // whether the picker is forced.
    detach(model->play(script, launchPickerForced(pressedKeysNow()), startParagraph), u"a read"_s);
}

QCoro::Task<void> ShellPageState::showList()
{
    DesktopShowModel *model = show();
    if (m_showListOpen || !m_page || !model || m_disposed)
        co_return;
    // Set before the wait, so a second request while the list is open returns at the test above
    // instead of opening another.
    m_showListOpen = true;
    const QPointer<ShellPageState> self(this);
    const l10n::AppLocalizations &texts = l10n::l10n(m_page);
    auto showing = showDevicesList(m_page, texts.showDisplaysGroup(), model, DesktopDevicesStrings(texts));
    co_await showing;
    // The state may be deleted while the list is open, so the flag is cleared through the
    // QPointer, not through this.
    if (self)
        self->m_showListOpen = false;
}

void ShellPageState::openList(const std::optional<Script> &script)
{
    DesktopShowModel *model = show();
    if (!model || !m_page || m_disposed)
        return;
    // Presented before the list is asked for. If the list is already open, showList() returns at
    // once, but the script has still been presented.
    if (script)
        model->present(*script);
    detach(showList(), u"the show list"_s);
}

void ShellPageState::onCastIcon(const std::optional<Script> &script)
{
    DesktopShowModel *model = show();
    if (!model || !m_page || m_disposed)
        return;
    if (script)
        model->present(*script);
    // Only a script with an idle show goes on to the direct start below. No script, or a script
    // while a show is in any other phase, leads to the list.
    if (!script || model->phase() != ShowPhase::idle) {
        detach(showList(), u"the show list"_s);
        return;
    }
    // The model is passed as a parameter, not captured: a parameter lives in the coroutine's
    // frame, while a capture would go with the temporary lambda at the first suspension.
    detach(
        [](QPointer<DesktopShowModel> show) -> QCoro::Task<void> {
            auto starting = show->startAtOnceOrOpen();
            const ShowStartResult started = co_await starting;
            // The rows of the list show where each device stands.
            if (!started)
                qWarning().noquote() << u"[show] the show did not start: "_s + started.error().reason;
        }(model),
        u"the cast icon's start"_s);
}

std::optional<QString> ShellPageState::deviceStatus(const QString &deviceId) const
{
    DesktopShowModel *model = show();
    if (!model || !m_page)
        return std::nullopt;
    // An id that matches no row ends in nullopt, as does a missing model or page. The last
    // argument tells the status line whether a show is under way.
    for (const DeviceRow &row : model->rows())
        if (row.id == deviceId)
            return deviceRowStatusLine(row, DesktopDevicesStrings(l10n::l10n(m_page)),
                                       model->phase() != ShowPhase::idle);
    return std::nullopt;
}

std::optional<StationParts> ShellPageState::stationParts() const
{
    DesktopShowModel *model = show();
    if (!model || !m_page)
        return std::nullopt;
    const l10n::AppLocalizations &texts = l10n::l10n(m_page);
    const DesktopDevicesStrings devices(texts);
    const QPointer<DesktopShowModel> shown(model);
    // The callbacks may be called after this method returns, so each goes through a QPointer. The
    // const_cast is needed because showList() changes the state, while this method is const.
    const QPointer<ShellPageState> self(const_cast<ShellPageState *>(this));
    return StationParts{.showModel = model,
                        .devicesStrings = devices,
                        .displaysTitle = texts.showDisplaysGroup(),
                        .onReadHere =
                            [shown] {
                                if (shown)
                                    shown->setThisDeviceReads(true);
                            },
                        .onShowDevices =
                            [self] {
                                if (self)
                                    detach(self->showList(), u"the show list"_s);
                            },
                        .listens = [self] { return self ? self->listens() : QString(); },
                        .onHelp =
                            [self] {
                                if (self && self->m_page)
                                    detach(showLeadFromEditorHelp(self->m_page), u"station help"_s);
                            }};
}

QString ShellPageState::listens() const
{
    if (!m_page)
        return {};
    // The voice of a running read, else the one chosen.
    const EditorVoiceSource *source = voiceSource();
    // With no voice source, this computer counts as the voice.
    const QString voice = source ? source->shown() : EditorVoiceSource::thisDevice.toString();
    StationListener listener;
    if (voice == EditorVoiceSource::thisDevice) {
        listener.name = DesktopDevicesStrings(l10n::l10n(m_page)).thisComputer();
        // Without the microphones service the listener keeps its name and has no chosen input and
        // an empty input list.
        if (const auto microphones = m_engine.services().find<DesktopVoiceMicrophones>()) {
            listener.chosenInput = microphones->chosen();
            for (const CaptureEndpoint &endpoint : microphones->endpoints())
                listener.inputs.append({.id = endpoint.id, .name = endpoint.name});
        }
    } else {
        listener.name = deviceName(voice);
        // Another device's inputs are known only from its report. Without connectivity or a
        // report, the line is made from the device's name alone.
        if (const std::optional<VoiceInputs> reported = d->connectivity
                ? d->connectivity->voiceInputsOf(voice)
                : std::nullopt) {
            listener.chosenInput = reported->chosen;
            listener.inputs = reported->inputs;
        }
    }
    return stationListensText(listener);
}

void ShellPageState::addDevice(const std::optional<QString> &about)
{
    // Detached, so the caller does not wait for the adding to finish.
    if (m_page && !m_disposed)
        detach(d->devices->addDevice(about), u"add a device"_s);
}

QString ShellPageState::deviceName(const QString &deviceId) const
{
    return d->devices->deviceName(deviceId);
}

} // namespace kestrovale
