#pragma once

#include "kestrovale/ai/device_translation_engine.h"
#include "kestrovale/ai/title_request.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/desktop_ai/change_feed.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/library_stores/collection_store.h"
#include "kestrovale/library_stores/library_layout_store.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// When the computer counts as quiet for background naming: asked once, at `start`.
struct CollectionNamerQuiet {
    /// The sources whose changes may make the computer busy or quiet.
    QList<ChangeFeed> changes;
    /// No busy marker, no read running and no translation on the model.
    std::function<bool()> free;
};

struct CollectionNamerInputs {
    /// Auto titles, the on-device model and the AI choices: each change re-evaluates.
    QList<ChangeFeed> changes;
    std::shared_ptr<CollectionStore> collections;
    std::shared_ptr<LibraryLayoutStore> layout;
    /// The auto titles switch, which switches background naming too.
    std::function<bool()> enabled;
    /// On-device titles are ready and AI is not switched off.
    std::function<bool()> ready;
    /// Auto titles has a title queued or in flight: titles go first.
    std::function<bool()> titlesBusy;
    std::function<CollectionNamerQuiet()> quiet;
    /// The app's lifecycle changes; may be empty.
    ChangeFeed lifecycle;
    /// The app's display language: the name's language when the members share none.
    std::function<QString()> appLanguage;
    std::function<std::shared_ptr<ScriptRepository>()> scripts;
    /// The stored "ai.groupNamed.v1", and its writer.
    std::function<std::optional<QString>()> readNamed;
    std::function<void(const QString &json)> writeNamed;
    std::shared_ptr<DeviceTranslationEngine> engine;
    /// `TimerSource::system()` when null.
    std::shared_ptr<TimerSource> timers;
};

/// Gives collections whose names are automatic a name written on the
/// on-device model from their texts' titles: in the background once the
/// computer has been quiet for 5 seconds, and at the user's request. One
/// naming runs at a time. A membership named, refused or stopped by the
/// user is remembered by its mark and not offered again until a title, the
/// count or the language changes. Listeners hear when a naming starts and
/// when it ends.
class CollectionNamer final : public Observable
{
public:
    static constexpr QStringView serviceKey = u"CollectionNamer";
    /// How long the computer must stay quiet before a background naming.
    static constexpr std::chrono::seconds quietHold{5};
    /// How often the namer looks again while a collection waits: a
    /// translation or a title may end without a change to hear.
    static constexpr std::chrono::milliseconds pollInterval{500};
    /// How long a collection rests after the model was busy or unavailable.
    static constexpr std::chrono::seconds restTime{120};

    explicit CollectionNamer(CollectionNamerInputs inputs);
    /// Disposes.
    ~CollectionNamer() override;
    CollectionNamer(const CollectionNamer &) = delete;
    CollectionNamer &operator=(const CollectionNamer &) = delete;

    /// Starts listening and evaluates; once, and never after `dispose`.
    void start();
    /// Stops every timer and every subscription and interrupts the naming
    /// that runs; nothing is heard from this namer afterwards.
    void dispose();

    /// Names the collection now, as interactive work, even from a single
    /// member: none when it is being named already, has no titled member
    /// or the namer is disposed; `busy` when another naming took the model
    /// meanwhile. A naming of another collection is interrupted first.
    QCoro::Task<std::optional<TitleResult>> nameNow(QString collectionId);
    /// The collection has at least one member with a non-blank title.
    bool canName(const QString &collectionId) const;
    /// Stops the naming of that collection, if it runs.
    void stop(const QString &collectionId);
    /// The collection being named now.
    std::optional<QString> naming() const;

    struct Private;

private:
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
