#pragma once

#include "kestrovale/editor_live_read/cockpit_voice_notice.h"
#include "kestrovale/editor_live_read/dock_bar.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kestrovale {

class LiveReadingSignal;
class PrompterSession;

/// What the dock's parts reach; empty fields as `CockpitVoiceNotice` and
/// `DockBar` find them.
struct ReadingDockServices {
    CockpitVoiceServices notice;
    ReadHere readHere;
};

/// The live read's controls under the document: the cockpit voice notice
/// over the `DockBar` of the live read. Hidden (no room taken) while the
/// signal is not live; a read that is not the prompter's shows the notice
/// alone. Follows every change of the signal; another read gets a new bar.
class ReadingDock : public QWidget
{
public:
    explicit ReadingDock(LiveReadingSignal &signal, QWidget *parent = nullptr,
                         ReadingDockServices services = {});
    ~ReadingDock() override;

    CockpitVoiceNotice *notice() const { return m_notice; }
    /// The bar of the live read, or null.
    DockBar *bar() const { return m_bar; }

private:
    void refresh();

    QPointer<LiveReadingSignal> m_signal;
    ReadHere m_readHere;
    CockpitVoiceNotice *m_notice = nullptr;
    DockBar *m_bar = nullptr;
};

} // namespace kestrovale
