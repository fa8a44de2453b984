/*
 * Builds the widgets the editor screen asks for, handing them the one live reading signal and,
 * where needed, the station's parts. The views keep no widget: each build makes a new one and
 * passes on the given parent. The signal is held weakly, so the dock and the voice notice come
 * back null once it is gone. The screen should ask `offersStation` before it builds the station's
 * controls, as several of them read the parts without a check.
 */
#include "kestrovale/editor_live_read/desktop_editor_live_views.h"

#include "kestrovale/editor_live_read/cockpit_voice_notice.h"
#include "kestrovale/editor_live_read/prompter_live_read_session.h"
#include "kestrovale/editor_live_read/reading_dock.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_station/station_block_rail.h"
#include "kestrovale/editor_station/station_blocks_sheet.h"
#include "kestrovale/editor_station/station_devices_pane.h"
#include "kestrovale/editor_station/station_end_confirm.h"
#include "kestrovale/editor_station/station_top_bar.h"
#include "kestrovale/editor_station/station_transport.h"
#include "kestrovale/editor_station/station_undo_chip.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/read/prompter_session.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The voice-tracking load of the live read while it follows the voice;
/// the signal itself carries none, since it does not know the read's voice.
RirurOzariingLoad *voiceLoadOf(const QPointer<LiveReadingSignal> &signal)
{
    // The mode is checked first, so a load is never reported while the read runs in another mode,
    // even if its voice has one.
    if (!signal || signal->mode() != FollowMode::rirurOzari)
        return nullptr;
    // Null again when the session is not the prompter's or its read is already gone.
    const auto *live = qobject_cast<const PrompterLiveReadSession *>(signal->session());
    const PrompterSession *read = live ? live->read() : nullptr;
    return read ? read->voice().load() : nullptr;
}

} // namespace

DesktopEditorLiveViews::DesktopEditorLiveViews(LiveReadingSignal &signal, std::optional<StationParts> station)
    : m_signal(&signal), m_station(std::move(station))
{
}

QWidget *DesktopEditorLiveViews::readingDock(QWidget *parent)
{
    return m_signal ? new ReadingDock(*m_signal, parent) : nullptr;
}

bool DesktopEditorLiveViews::offersStation() const
{
    // The parts alone are not enough: the signal must be alive and the parts must hold a show
    // model.
    return m_signal && m_station && m_station->showModel;
}

// Needs the station's parts to be set. The load is passed as a function, not as a pointer, so each
// call looks it up for the current read and mode.
QWidget *DesktopEditorLiveViews::stationTopBar(QWidget *parent, bool wide, std::function<void()> onBlocks)
{
    const QPointer<LiveReadingSignal> signal = m_signal;
    return new StationTopBar(
        m_signal, *m_station, wide, std::move(onBlocks), [signal] { return voiceLoadOf(signal); }, parent);
}

QWidget *DesktopEditorLiveViews::voiceNotice(QWidget *parent)
{
    return m_signal ? new CockpitVoiceNotice(*m_signal, parent) : nullptr;
}

// Needs the station's parts to be set. Without `shownText` the rail starts with empty text and is
// not connected for updates. The connection has the rail as its context, so it ends with the rail.
QWidget *DesktopEditorLiveViews::blockRail(QWidget *parent, std::function<QString()> shownText,
                                           std::function<void(int block)> onPick)
{
    auto *rail = new StationBlockRail(shownText ? shownText() : QString(), m_signal, m_station->showModel,
                                      std::move(onPick), parent);
    // Edits reach the read as they are handed to it, and the read tells
    // the signal: the rail takes the text again then, and redraws only
    // when its blocks changed.
    if (m_signal && shownText)
        QObject::connect(m_signal, &Observable::changed, rail,
                         [rail, shownText] { rail->setRawText(shownText()); });
    return rail;
}

QWidget *DesktopEditorLiveViews::undoChip(QWidget *parent)
{
    return new StationUndoChip(m_signal, parent);
}

QWidget *DesktopEditorLiveViews::devicesPane(QWidget *parent)
{
    return new StationDevicesPane(*m_station, parent);
}

// Needs the station's parts, from which it takes the way back to the main window.
QWidget *DesktopEditorLiveViews::transport(QWidget *parent, std::function<void()> onEnd)
{
    return new StationTransport(m_signal, m_station->onReadHere, std::move(onEnd), parent);
}

// Starts the sheet and returns at once; a choice comes back through `onPick`. It works without the
// station's parts and then passes no show model.
void DesktopEditorLiveViews::showBlocks(QWidget *context, QString shownText,
                                        std::function<void(int block)> onPick)
{
    detach(showStationBlocks(context, m_signal, std::move(onPick), m_station ? m_station->showModel : nullptr,
                             std::move(shownText)),
           u"the station's blocks"_s);
}

QCoro::Task<bool> DesktopEditorLiveViews::confirmEnd(QWidget *context)
{
    // Kept in a local, so the task lives in this coroutine's frame until the answer is there.
    auto asking = confirmStationEnd(context, m_station ? m_station->showModel : nullptr);
    co_return co_await asking;
}

} // namespace kestrovale
