/*
 * Fills in the services a media player needs. Most come from the caller first, then from the
 * host's engine, then from a standalone default; the player backend and the key positions skip the
 * engine step. The sound is shared by parking it in a child QObject of the engine, or of the
 * host's top-level window when there is no engine, so that later calls find the same one.
 */
#include "resolve_media_player_services.h"

#include "kestrovale/clip_studio/desktop_playback_controller.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/preference_store.h"

#include <QPointer>
#include <QWidget>

namespace kestrovale {

namespace {

// Keeps the engine's sound as long as the engine: a child of it.
class MediaSoundHolder final : public QObject
{
public:
    static constexpr const char *name = "kestrovale-media-sound";

    MediaSoundHolder(std::shared_ptr<MediaSound> sound, QObject *parent)
        : QObject(parent), m_sound(std::move(sound))
    {
        setObjectName(QString::fromLatin1(name));
    }
    const std::shared_ptr<MediaSound> &sound() const { return m_sound; }

private:
    std::shared_ptr<MediaSound> m_sound;
};

// Null when nothing is parked yet. The holder has no Q_OBJECT macro, so the lookup matches by
// object name rather than by class; the name must stay unique among the owner's direct children.
MediaSoundHolder *holderOf(QObject *owner)
{
    return owner->findChild<MediaSoundHolder *>(QString::fromLatin1(MediaSoundHolder::name),
                                                Qt::FindDirectChildrenOnly);
}

MediaPlayerBackend libmpvPlayer()
{
    std::unique_ptr<DesktopPlaybackController> player = createDesktopVideoPlayer(false, true);
    // Taken before the move below empties the unique_ptr. The QPointer turns null once the player
    // is deleted, and a surface asked for after that is a plain widget.
    QPointer<DesktopPlaybackController> view(player.get());
    return {std::move(player), [view](QWidget *parent) -> QWidget * {
                return view ? view->buildSurface(parent) : new QWidget(parent);
            }};
}

} // namespace

std::shared_ptr<MediaSound> engineMediaSound(AppEngine &engine)
{
    if (auto *held = holderOf(&engine))
        return held->sound();
    auto sound = std::make_shared<MediaSound>(engine.services().find<PreferenceStore>());
    // The engine owns the holder as its parent, which is why the pointer is not kept here.
    new MediaSoundHolder(sound, &engine);
    return sound;
}

ResolvedMediaPlayerServices resolveMediaPlayerServices(QWidget *host, MediaPlayerServices given)
{
    AppEngine *engine = AppEngine::of(host);
    ResolvedMediaPlayerServices out;
    out.backend = given.makePlayer ? given.makePlayer() : libmpvPlayer();
    if (!out.backend.buildSurface)
        out.backend.buildSurface = [](QWidget *parent) { return new QWidget(parent); };
    out.timers = given.timers ? given.timers : engine ? engine->sharedTimers() : TimerSource::system();
    // With an engine, the aliasing constructor over an empty owner yields a pointer that neither
    // counts nor deletes the clock, so no copy of it may be used after the engine is gone.
    if (given.clock)
        out.clock = given.clock;
    else if (engine)
        // The engine outlives its windows' modals; the clock is its.
        out.clock = std::shared_ptr<MonotonicClock>(std::shared_ptr<void>(), &engine->clock());
    else
        out.clock = MonotonicClock::system();
    if (given.sound) {
        out.sound = given.sound;
    } else if (engine) {
        out.sound = engineMediaSound(*engine);
    } else {
        // Without an engine the window keeps the choice for its players.
        QObject *owner = host ? static_cast<QObject *>(host->window()) : nullptr;
        // With neither engine nor host there is no owner to park on, and two such calls get
        // separate sounds.
        if (auto *held = owner ? holderOf(owner) : nullptr)
            out.sound = held->sound();
        else {
            out.sound = std::make_shared<MediaSound>();
            if (owner)
                new MediaSoundHolder(out.sound, owner);
        }
    }
    // The test is whether a value was given at all, so a given null window wins over the engine's.
    out.window = given.window ? *given.window : engine ? engine->plugins().windowManager : nullptr;
    out.keys = given.keyPositions ? *given.keyPositions : MediaKeyPositions::forPlatform();
    return out;
}

} // namespace kestrovale
