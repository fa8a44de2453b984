/*
 * Builds the show model for the desktop out of the engine's services and the page's inputs, and
 * keeps the parts that the model points at. make() looks up the connectivity hub and the known
 * devices first, then makes the ticks, the adapters and the voice source, and last the model,
 * which gets raw pointers and hooks to them. The wiring owns or shares these parts, and its
 * destructor disposes the model and the voice source before the parts themselves go. A service
 * that is missing leaves its part null, except for the hub and the store, without which there is
 * no wiring at all.
 */
#include "kestrovale/show/desktop_show_wiring.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/device_alias_store.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/platform/desktop_windows.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/show/connectivity_show_hub.h"
#include "kestrovale/show/desktop_show_microphones.h"
#include "kestrovale/show/desktop_show_prompter.h"
#include "kestrovale/show/desktop_this_strip.h"
#include "kestrovale/show/editor_show_voice_source.h"
#include "kestrovale/show/local_show_screens.h"
#include "kestrovale/show/page_show_shell.h"
#include "kestrovale/show/show_catalog_words.h"
#include "kestrovale/show/show_voice_candidates.h"
#include "kestrovale/show/this_computer_screens.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_source/editor_voice_source.h"

namespace kestrovale {

namespace {

/// The strip's hooks over this computer's strip, which outlives the model;
/// none without one.
std::optional<ThisStrip> thisStripOf(DesktopThisStrip *strip)
{
    if (!strip)
        return std::nullopt;
    return ThisStrip{.look = [strip] { return strip->look(); },
                     .setLook = [strip](const StripLook &look) { strip->setLook(look); },
                     .overlay = [strip] { return strip->overlay(); },
                     .setOverlay = [strip](bool on) { strip->setOverlay(on); },
                     .state = [strip] { return strip->state(); },
                     .place = [strip](const StripRect &rect) { strip->place(rect); }};
}

} // namespace

/// Declared in the order they are made: each stands on the ones above and
/// goes before them.
struct DesktopShowWiring::Parts {
    // Shared, because the voice source's candidates hook holds them too, and they may be the same
    // ticks that this computer's screens use.
    std::shared_ptr<StandingTicks> ticks;
    // Null when the service is not registered; the alias hook then answers none.
    std::shared_ptr<DeviceAliasStore> aliases;
    std::unique_ptr<ConnectivityShowHub> hub;
    std::unique_ptr<DesktopShowPrompter> prompter;
    /// This computer's, which may go before the show: held, not disposed here.
    std::shared_ptr<LocalScreens> localScreens;
    // Made over a reference to localScreens, so it must stay below it; null without this
    // computer's screens.
    std::unique_ptr<LocalShowScreens> screens;
    std::unique_ptr<DesktopThisStrip> thisStrip;
    // Held here because the two parts made from it get just a reference and a raw pointer.
    std::shared_ptr<DesktopVoiceMicrophones> voiceMicrophones;
    std::unique_ptr<DesktopShowMicrophones> microphones;
    std::unique_ptr<EditorVoiceSource> voiceSource;
    // An adapter that keeps a reference to voiceSource, so it must go before it.
    std::unique_ptr<EditorShowVoiceSource> showVoiceSource;
    // Last, and so the first to be destroyed: it was given raw pointers to many of the parts
    // above.
    std::unique_ptr<DesktopShowModel> model;
};

// Returns null when the connectivity service is not a ConnectivityHub or no known devices store is
// registered; the caller must test for that.
std::unique_ptr<DesktopShowWiring> DesktopShowWiring::make(AppEngine &engine, DesktopShowWiringInputs inputs)
{
    ServiceLocator &services = engine.services();
    // A missing service and a service of another kind both give null here, so one test covers
    // them. The pointer is not a share: the engine's services must keep the hub while the wiring
    // lives.
    auto *hub = dynamic_cast<ConnectivityHub *>(services.find<DesktopConnectivity>().get());
    const std::shared_ptr<SecureKnownDevicesStore> store = services.find<SecureKnownDevicesStore>();
    if (!hub || !store)
        return nullptr;

    auto parts = std::make_unique<Parts>();
    // One set of choices for the rows and for the screens the hub asks.
    parts->ticks = inputs.ticks ? inputs.ticks
        : inputs.thisComputer   ? inputs.thisComputer->ticks()
                                : services.find<StandingTicks>();
    // The ticks are taken from the inputs, then from this computer's screens, and from the
    // services only when neither is there. If that gives none, new ones are made over the engine's
    // preferences, so stored choices are still the base.
    if (!parts->ticks)
        parts->ticks = std::make_shared<StandingTicks>(engine.preferences());
    parts->aliases = services.find<DeviceAliasStore>();
    parts->hub = std::make_unique<ConnectivityShowHub>(*hub, *store);
    parts->prompter = std::make_unique<DesktopShowPrompter>(engine, inputs.page, hub);

    // The guarded pointer turns null when the widget is destroyed, which is what lets the catalog
    // hook below tell that the page is gone.
    const QPointer<QWidget> page = inputs.page;
    // The page's language while it lives; the model may outlive the page
    // (it goes with the engine's services), and then speaks English.
    std::shared_ptr<const l10n::AppLocalizations> english
        = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    // Returns a reference, so what it refers to must live on after the call. Each copy of this
    // hook shares the English catalog for that reason.
    const auto catalog = [page, english]() -> const l10n::AppLocalizations & {
        return page ? l10n::l10n(page) : *english;
    };
    const std::shared_ptr<DesktopWindows> windows = services.find<DesktopWindows>();
    // Without this computer's screens both stay null, and the model gets a null screens pointer.
    if (inputs.thisComputer) {
        parts->localScreens = inputs.thisComputer->localScreens();
        parts->screens = std::make_unique<LocalShowScreens>(*parts->localScreens);
    }
    // The strip gets the address of the hub's live value, not its content at this moment, so a
    // later state is seen without wiring it again.
    if (windows)
        parts->thisStrip = std::make_unique<DesktopThisStrip>(engine, *windows, &hub->ownStrip());

    const std::shared_ptr<DesktopVoiceMicrophones> microphones = services.find<DesktopVoiceMicrophones>();
    parts->voiceMicrophones = microphones;
    if (microphones)
        parts->microphones = std::make_unique<DesktopShowMicrophones>(*microphones);
    {
        // The hook holds a share of the same ticks whose changes are given as candidatesChanged,
        // so a change and the list read after it come from one place.
        const std::shared_ptr<StandingTicks> ticks = parts->ticks;
        parts->voiceSource = std::make_unique<EditorVoiceSource>(
            EditorVoiceSourceSettings{.hub = hub,
                                      .preferences = engine.preferences(),
                                      .candidates = [ticks] { return showVoiceCandidates(*ticks); },
                                      .candidatesChanged = ticks.get(),
                                      .microphones = microphones.get(),
                                      .preferredInputs = {.of = [store](const QString &deviceId) {
                                          // The store is captured as a share, so this lookup stays
                                          // good for as long as the voice source keeps the hook.
                                          return store->preferredVoiceInputOf(deviceId);
                                      }}});
    }
    parts->showVoiceSource = std::make_unique<EditorShowVoiceSource>(*parts->voiceSource);

    const ShowWordTables words = showWordsOf(catalog);
    const std::shared_ptr<DeviceAliasStore> aliases = parts->aliases;
    // The parts go in as raw pointers, null where a service is missing, and stay owned by Parts.
    // The input callbacks are moved out, so inputs must not be used for them after this.
    parts->model = std::make_unique<DesktopShowModel>(DesktopShowModelSettings{
        .hub = parts->hub.get(),
        .ticks = parts->ticks.get(),
        .aliases = aliases.get(),
        .aliasOf = [aliases](const QString &deviceId) -> std::optional<QString> {
            return aliases ? aliases->aliasFor(deviceId) : std::nullopt;
        },
        .screens = parts->screens.get(),
        .windowsAvailable = windows != nullptr,
        .prompter = parts->prompter.get(),
        .voiceSource = parts->showVoiceSource.get(),
        .microphones = parts->microphones.get(),
        .mainWindowRead = &MainWindowRead::of(engine),
        .thisStrip = thisStripOf(parts->thisStrip.get()),
        .stationWords = words.station,
        .screenWords = words.screens,
        .voiceWords = words.voice,
        .versionWords = words.version,
        .formWords = words.form,
        .shell = pageShowShell(PageShowShellInputs{.page = page,
                                                   .wallClock = inputs.wallClock,
                                                   .openShowList = std::move(inputs.openShowList),
                                                   .showVoiceHelp = std::move(inputs.showVoiceHelp),
                                                   .addDevice = std::move(inputs.addDevice),
                                                   .manageDevice = std::move(inputs.manageDevice),
                                                   .explainThisDevice = std::move(inputs.explainThisDevice)}),
        .timers = inputs.timers});
    return std::unique_ptr<DesktopShowWiring>(new DesktopShowWiring(std::move(parts)));
}

DesktopShowWiring::DesktopShowWiring(std::unique_ptr<Parts> parts) : d(std::move(parts)) {}

DesktopShowWiring::~DesktopShowWiring()
{
    // The model goes first, as it uses the voice source through its adapter; the source goes next,
    // while the hub adapter, ticks and microphones are still there. The local screens are left
    // alone, since they belong to this computer's screens.
    d->model->dispose();
    d->voiceSource->dispose();
}

DesktopShowModel &DesktopShowWiring::model() const
{
    return *d->model;
}

// Null when the wiring was made without this computer's screens.
LocalScreens *DesktopShowWiring::localScreens() const
{
    return d->localScreens.get();
}

EditorVoiceSource &DesktopShowWiring::voiceSource() const
{
    return *d->voiceSource;
}

} // namespace kestrovale
