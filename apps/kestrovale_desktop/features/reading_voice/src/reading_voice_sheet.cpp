/*
 * Opens the reading voice panel in a modal card and lets a coroutine wait until the sheet is gone.
 * The wait ends through a one-shot that both the modal's result and the overlay's destruction
 * complete. The opener at the end starts the same coroutine for callers that do not wait.
 */
#include "kestrovale/reading_voice/reading_voice_sheet.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/reading_voice/reading_voice_panel.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QCoreApplication>
#include <QPointer>

#include <limits>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The card clamps its height to 90 % of the window's, whatever its size.
constexpr double asTallAsAllowed = std::numeric_limits<double>::max();

} // namespace

QCoro::Task<void> showReadingVoiceSheet(QWidget *context, std::shared_ptr<PrompterSession> session)
{
    // Without an engine or registered settings the panel gets null and shows rows that cannot be
    // tapped.
    const AppEngine *engine = AppEngine::of(context);
    std::shared_ptr<DesktopVoiceSettings> settings = engine ? engine->services().find<DesktopVoiceSettings>()
                                                            : nullptr;
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    // The context may be destroyed while the sheet is open, so the settings callback checks this
    // pointer before using it.
    const QPointer<QWidget> place(context);
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, session, settings, place](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *panel = new ReadingVoicePanel(session, settings,
                                                {.close = [route] { route.dismiss(); },
                                                 .openVoiceSettings =
                                                     [route, place] {
                                                         // The sheet is dismissed first, so that the settings
                                                         // do not open on top of it.
                                                         route.dismiss();
                                                         if (place)
                                                             showSettingsModal(place, SettingsSection::voice);
                                                     }},
                                                host);
            auto *card = new DeskModalCard(panel, readingVoiceSheetWidth, asTallAsAllowed, host);
            card->setObjectName(u"reading-voice-sheet"_s);
            return card;
        },
        [closed](std::optional<bool>) { closed->complete(true); });
    // The overlay can also go without giving a result, for instance with its window, and the wait
    // below would then never end. After a normal close both callbacks may call complete.
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    auto waiting = closed->wait();
    co_await waiting;
}

ReadingVoiceSheetOpener readingVoiceSheetOpener()
{
    return ReadingVoiceSheetOpener{.open = [](QWidget *context, std::shared_ptr<PrompterSession> session) {
        // The coroutine's own parameter keeps the session alive until the sheet closes.
        detach(showReadingVoiceSheet(context, std::move(session)), u"[prompter] reading voice sheet"_s);
    }};
}

} // namespace kestrovale
