/*
 * Builds the two background writers, AutoTitles and CollectionNamer, from the caller's inputs and
 * the current DesktopAi, and puts both into the service locator. Titles come first because the
 * namer subscribes to their changes, follows their enabled state and holds back while they have
 * work pending. Both share one engine and one timer source, and both ask the same question about
 * readiness. The callbacks built here refer to DesktopAi and AutoTitles weakly, so the callbacks
 * do not keep either alive.
 */
#include "kestrovale/desktop_ai/background_ai.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/desktop_ai/auto_titles.h"
#include "kestrovale/desktop_ai/collection_namer.h"
#include "kestrovale/desktop_ai/desktop_ai.h"

namespace kestrovale {

namespace {

/// AI can write now: the pack is ready and the user has not switched AI off.
std::function<bool()> readyOf(const std::shared_ptr<DesktopAi> &ai)
{
    // Held weakly, so a service that stores this test does not prolong the life of DesktopAi; once
    // that is gone the answer is false.
    return [weak = std::weak_ptr(ai)] {
        const auto held = weak.lock();
        return held && held->titlesReady() && !held->choices().off();
    };
}

} // namespace

void registerBackgroundAi(ServiceLocator &services, BackgroundAiInputs inputs)
{
    const auto ai = DesktopAi::current(services);
    // Without an engine on the device there is nothing to write with, and neither service is
    // registered here.
    if (!ai || !ai->deviceTranslation())
        return;
    const std::shared_ptr<DeviceTranslationEngine> engine = ai->deviceTranslation();
    const std::shared_ptr<TimerSource> timers = inputs.timers ? inputs.timers : TimerSource::system();
    const auto busy = inputs.activityBusy;
    const auto reading = inputs.readRunning;

    const auto titles = std::make_shared<AutoTitles>(AutoTitlesInputs{
        .preferences = inputs.preferences,
        .scripts = inputs.scripts,
        .engine = engine,
        .ready = readyOf(ai),
        .quiet = [busy, reading] { return !busy() && !reading(); },
        .remoteEditorOf = inputs.remoteEditorOf,
        .noteEdit =
            [note = inputs.noteLocalEdit](const QString &id) { note(id, backgroundTitlesEditor.toString()); },
        .endEdit =
            [end = inputs.endLocalEdit](const QString &id) { end(id, backgroundTitlesEditor.toString()); },
        .changes = {inputs.activityChanges, inputs.readChanges, changeFeedOf(ai->model()),
                    changeFeedOf(ai->choices())},
        .timers = timers,
        .wallClock = {}});
    services.add(titles);

    const std::weak_ptr<AutoTitles> titlesLater = titles;
    const std::weak_ptr<DeviceTranslationEngine> engineLater = engine;
    PreferenceStore preferences = inputs.preferences;
    const auto namer = std::make_shared<CollectionNamer>(CollectionNamerInputs{
        .changes = {changeFeedOf(*titles), changeFeedOf(ai->model()), changeFeedOf(ai->choices())},
        .collections = inputs.collections,
        .layout = inputs.layout,
        .enabled =
            [titlesLater] {
                const auto held = titlesLater.lock();
                // Titles that are gone count as switched off, which ends naming in the background
                // too.
                return held && held->enabled();
            },
        .ready = readyOf(ai),
        .titlesBusy =
            [titlesLater] {
                const auto held = titlesLater.lock();
                return held && held->pending();
            },
        .quiet =
            [busy, reading, engineLater, activity = inputs.activityChanges, read = inputs.readChanges] {
                // The namer gets the feeds that announce a change together with the test to run
                // when they do. The engine's translation count has no feed of its own in this
                // list, so the test has to be asked again from time to time.
                return CollectionNamerQuiet{.changes = {activity, read},
                                            .free = [busy, reading, engineLater] {
                                                const auto held = engineLater.lock();
                                                // An engine that is gone counts as not free, and so
                                                // does one with a translation running.
                                                return !busy() && !reading() && held
                                                    && held->translating() <= 0;
                                            }};
            },
        .lifecycle = inputs.lifecycle,
        .appLanguage = inputs.appLanguage,
        .scripts = [scripts = inputs.scripts] { return scripts; },
        .readNamed = [preferences] { return preferences.getText(groupNamedKey.toString()); },
        .writeNamed =
            [preferences](const QString &json) mutable {
                // The write is not awaited; until it lands the namer relies on the marks it keeps
                // in memory.
                detach(preferences.setText(groupNamedKey.toString(), json), groupNamedKey.toString());
            },
        .engine = engine,
        .timers = timers});
    namer->start();
    services.add(namer);
}

} // namespace kestrovale
