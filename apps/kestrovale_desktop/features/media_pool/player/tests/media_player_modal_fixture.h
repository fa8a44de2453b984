/*
 * Puts a player modal on a shown 1280 x 800 window and feeds it from fakes. The services it hands
 * out contain a factory that builds the scripted player and keeps a non-owning pointer to it, and
 * one virtual clock that serves as both timers and clock. Each opening replaces the previous
 * modal, while the sound object and the window manager stay, so state kept in them carries over to
 * the next card.
 */
#pragma once

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/media_pool/media_player_modal.h"
#include "kestrovale/media_pool/media_player_state.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kestrovale::testing {

/// A window with the desk's palette and catalog, and a player card on it
/// over a scripted player (ready with a 2:00 file), a window manager that
/// records its calls and virtual time.
class MediaPlayerModalFixture : public TestFixture
{
public:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeWindowManagement windowManager;
    std::shared_ptr<MediaSound> sound = std::make_shared<MediaSound>();
    // Declared after the clock, the window manager and the sound, so it and the modal parented to
    // it are destroyed before them.
    QWidget window;
    // The fake is owned through the backend given to the modal; the QPointer turns null once it is
    // destroyed.
    QPointer<FakeVideoPlaybackController> player;
    MediaPlayerModal *modal = nullptr;
    int closes = 0;

    MediaPlayerModalFixture()
    {
        DeskThemeScope::install(&window, DeskColors::forWindow(false, std::nullopt));
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        window.resize(1280, 800);
        window.show();
    }

    // The factory captures this fixture and sets the 120 s duration before the modal sees the
    // player.
    MediaPlayerServices services(std::optional<MediaKeyPositions> keys = std::nullopt)
    {
        return MediaPlayerServices{.makePlayer =
                                       [this] {
                                           auto made = std::make_unique<FakeVideoPlaybackController>();
                                           made->setDuration(std::chrono::seconds(120));
                                           player = made.get();
                                           return MediaPlayerBackend{std::move(made), {}};
                                       },
                                   .timers = clock,
                                   .clock = clock,
                                   .sound = sound,
                                   .window = &windowManager,
                                   .keyPositions = keys};
    }

    void open(MediaPlayerRequest request)
    {
        // Null on the first call, which delete accepts. Later the old card goes first, so lookups
        // by object name find the new one.
        delete modal;
        modal = new MediaPlayerModal(
            std::move(request), [this] { ++closes; }, &window);
        modal->resize(modal->sizeHint());
        modal->show();
        modal->setFocus();
        // Drops what opening itself sent, so expected call lists hold just what the test causes.
        player->clearCalls();
    }

    void openVideo(std::optional<MediaKeyPositions> keys = std::nullopt)
    {
        open(MediaPlayerRequest{.path = QStringLiteral("/media/clip.mp4"),
                                .title = QStringLiteral("clip"),
                                .services = services(std::move(keys))});
    }

    template <typename T>
    T *find(const QString &key) const
    {
        return modal->findChild<T *>(key);
    }
};

} // namespace kestrovale::testing
