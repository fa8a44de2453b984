#include "kestrovale/root/main_engine.h"

#include "kestrovale/clip_studio/prepare_media_playback.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/root/running_engine.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/registration/configure_dependencies.h"
#include "kestrovale/root/kestrovale_desktop_app.h"
#include "kestrovale/root/main_error_hooks.h"
#include "kestrovale/root/main_window_start.h"
#include "kestrovale/settings/license_registry.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/prompter_screen/prompter_surface.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPointer>

#include <stdexcept>

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QCoro::Task<void> configureOrThrow(AppEngine &engine)
{
    const auto configuring = configureDependencies(engine);
    const Result<void, DependencyError> configured = co_await configuring;
    if (!configured)
        throw std::runtime_error(configured.error().text().toStdString());
}

QCoro::Task<void> showStartupFailureDialog(AppEngine &engine, QString reason)
{
    // The main window is still hidden: the dialog stands on its own, in
    // the language the user chose when the preferences say so.
    std::optional<l10n::DeskLocale> chosen;
    if (const auto code = engine.preferences().getText(DesktopAppState::localeKey.toString()))
        chosen = l10n::DeskLocale::parse(*code);
    QWidget *window = engine.window();
    if (!window)
        co_return;
    l10n::LocalizationScope::install(window, chosen);
    const l10n::AppLocalizations &texts = l10n::l10n(window);
    auto *box = new QMessageBox(QMessageBox::Critical, texts.startupFailedTitle(),
                                texts.startupFailedDetail(reason), QMessageBox::Close);
    // Qt names its standard button only in the languages it ships; ours
    // names it in every language the program speaks.
    box->button(QMessageBox::Close)->setText(texts.windowClose());
    box->setDefaultButton(QMessageBox::Close);
    box->setWindowModality(Qt::ApplicationModal);
    // The box lives until the wait is over: the wait resumes through it.
    auto closed = qCoro(box, &QDialog::finished);
    box->open();
    co_await closed;
    box->deleteLater();
}

} // namespace

QCoro::Task<void> runMainEngine(AppEngine &engine, ToolkitErrorHook *errorHook, MainEngineSteps steps)
{
    QPointer<AppEngine> alive(&engine);
    QString failure;
    try {
        // Before any service could make a player.
        prepareMediaPlayback();
        // The licence page's notices, read only when it opens.
        if (!engine.services().find<LicenseRegistry>()) {
            const auto licenses = std::make_shared<LicenseRegistry>();
            registerLibraryLicenses(*licenses);
            registerModelLicenses(*licenses);
            engine.services().add(licenses);
        }
        const auto configure = steps.configureDependencies ? steps.configureDependencies(engine)
                                                           : configureOrThrow(engine);
        co_await configure;
        if (!alive)
            co_return;
        // The voice-presence model is copied out of the app's assets in the
        // background, so the first read does not wait for it.
        if (const auto presence = engine.services().find<SpeechPresenceModel>())
            (void)presence->ready();
        installMainErrorHooks(engine, errorHook);
        RestoredPlacement restored = restoreMainWindowPlacement(engine);
        MainWindowOptions options = MainWindowOptions::from(restored.bounds);
        detach(runMainWindowSequence(engine, std::move(options), std::move(restored)),
               u"main window sequence"_s);
        installPrompterSurface(engine);
        new KestrovaleDesktopApp(engine, engine.window());
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    qWarning().noquote() << u"[start] start-up failed: "_s + failure;
    if (!alive)
        co_return;
    try {
        const auto shown = steps.showStartupFailure ? steps.showStartupFailure(engine, failure)
                                                    : showStartupFailureDialog(engine, failure);
        co_await shown;
    } catch (...) {
        qWarning().noquote() << u"[start] the failure could not be shown: "_s + describeCurrentException();
    }
    if (steps.exitProgram)
        steps.exitProgram(1);
    else
        QCoreApplication::exit(1);
}

std::unique_ptr<QObject> startMainEngine(const EngineInit &init, std::shared_ptr<EngineScope> scope,
                                         MainEngineSteps steps)
{
    auto engine = std::make_unique<AppEngine>(init, std::move(scope), init.preferences);
    detach(runMainEngine(*engine, init.errorHook, std::move(steps)), u"main engine start"_s);
    return std::make_unique<RunningEngine>(std::move(engine));
}

} // namespace kestrovale
