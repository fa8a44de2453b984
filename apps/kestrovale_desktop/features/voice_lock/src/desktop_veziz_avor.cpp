/*
 * Builds the engine's voice-focus core out of its desktop parts and finds it again. `create` joins
 * a switch that reads and writes the voice settings, callbacks that reach the engine through a
 * guarded pointer, and a folder for the core's files; `deskVezizAvor` looks the core up among the
 * engine's services. On Windows `voiceDirectory` moves a roaming path to local application data,
 * and elsewhere it hands the path back unchanged.
 */
#include "kestrovale/voice_lock/desktop_veziz_avor.h"

#include "kestrovale/desktop_engine/engine_scope.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/platform/device_channel.h"
#include "kestrovale/speech/speech_model_host.h"

#include <QPointer>

namespace kestrovale {

using namespace Qt::StringLiterals;

DeskVezizAvorSwitch::DeskVezizAvorSwitch(std::shared_ptr<DesktopVoiceSettings> settings)
    : m_settings(std::move(settings))
{
    // Signal to signal: a change of the settings object goes out as the switch's own, so a
    // listener needs to know the switch alone.
    connect(m_settings.get(), &Observable::changed, this, &VoiceFocusSwitch::settingsChanged);
}

bool DeskVezizAvorSwitch::voiceFocus() const
{
    return m_settings->vezizAvor();
}

void DeskVezizAvorSwitch::setVoiceFocus(bool on)
{
    m_settings->setVezizAvor(on);
}

namespace DesktopVezizAvor {

std::shared_ptr<VoiceFocusCore> create(
    AppEngine &engine, SpeechModelManager &manager, std::shared_ptr<DesktopVoiceSettings> settings,
    const QString &supportFolder,
    std::function<void(const std::optional<VoiceFocusSetup> &)> focusSetupChanged)
{
    // Goes null when the engine is destroyed, so a callback below that runs later does nothing
    // instead of reaching a dead engine.
    const QPointer<AppEngine> guarded(&engine);
    if (!focusSetupChanged) {
        // The process's model host, made on first use; its resident workers
        // drop a focus that is no longer the setup.
        focusSetupChanged = [guarded](const std::optional<VoiceFocusSetup> &setup) {
            if (!guarded)
                return;
            // The host is looked up at each call, not captured. With none, or one of another type,
            // the cast gives null and the change is told to nobody.
            if (const auto host = std::dynamic_pointer_cast<SpeechModelHost>(
                    guarded->scope().residentModelHost()))
                host->focusSetupChanged(setup);
        };
    }
    VoiceFocusCoreSettings coreSettings{
        .focusSetupChanged = std::move(focusSetupChanged),
        .excludeFromBackup =
            [guarded](const QString &path) {
                if (guarded)
                    detach(DeviceChannel::excludeFromBackup(
                        *guarded, path, u"VoiceFocus: could not exclude from backup: "_s));
            },
        .debugLog =
            [guarded](const QString &line) {
                if (guarded)
                    guarded->diagnostic(line);
            },
    };
    return std::make_shared<VoiceFocusCore>(manager,
                                            std::make_shared<DeskVezizAvorSwitch>(std::move(settings)),
                                            voiceDirectory(supportFolder) + u"/VoiceFocus",
                                            std::move(coreSettings));
}

QString voiceDirectory(const QString &folder, const std::optional<QString> &appData,
                       const std::optional<QString> &localAppData)
{
    QString path = folder;
    path.replace(u'/', u'\\');
    const QString lower = path.toLower();
    if (appData && localAppData && !appData->isEmpty() && !localAppData->isEmpty()) {
        const auto backslashed = [](QString value) {
            value.replace(u'/', u'\\');
            // The closing backslash ends the prefix at a folder boundary, so "Roaming" does not
            // match a neighbour such as "RoamingOld".
            if (!value.endsWith(u'\\'))
                value.append(u'\\');
            return value;
        };
        const QString roaming = backslashed(*appData);
        const QString local = backslashed(*localAppData);
        if (lower.startsWith(roaming.toLower()))
            return local + path.mid(roaming.size());
    }
    static constexpr QStringView marker = u"\\appdata\\roaming\\";
    // Reached when a variable is missing or empty, or the folder lies outside the roaming one: the
    // first such stretch in the path itself is swapped.
    const qsizetype at = lower.indexOf(marker);
    if (at >= 0)
        return path.left(at) + u"\\AppData\\Local\\" + path.mid(at + marker.size());
    // No roaming part: the caller's own string goes back, with its slashes as they were.
    return folder;
}

QString voiceDirectory(const QString &folder)
{
#ifdef Q_OS_WIN
    const auto variable = [](const char *name) -> std::optional<QString> {
        // An unset variable becomes none; the overload above treats none and empty alike.
        if (!qEnvironmentVariableIsSet(name))
            return std::nullopt;
        return qEnvironmentVariable(name);
    };
    return voiceDirectory(folder, variable("APPDATA"), variable("LOCALAPPDATA"));
#else
    return folder;
#endif
}

} // namespace DesktopVezizAvor

std::shared_ptr<VoiceFocusCore> deskVezizAvor(const AppEngine &engine)
{
    return engine.services().find<VoiceFocusCore>();
}

} // namespace kestrovale
