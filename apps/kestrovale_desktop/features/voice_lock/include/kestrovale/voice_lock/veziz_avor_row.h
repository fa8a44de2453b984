#pragma once

#include "kestrovale/speech/voice_focus_core.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace kestrovale {

class DeskButton;
class DeskIcon;
class DeskIconButton;
class DeskToggle;

/// What the voice-lock row is made with.
struct VezizAvorRowSettings {
    /// The status to show.
    std::function<VoiceFocusStatus()> status;
    /// The display name of the pack voice lock is paused on, or none.
    std::function<std::optional<QString>()> pausedPackName;
    /// Offers deleting the enrolled voice (the voice settings do).
    bool offersDelete = false;
};

/// Voice lock as a row of a voice panel: its icon and title with a help
/// button, a button that records the voice again, the switch, the status
/// line when there is one, a thin bar while voice lock's own pack
/// downloads, and, where offered, "Delete my voice". It looks up the core
/// of its engine when made and shows nothing, taking no room, without one;
/// it shows the core's state again whenever the core notifies.
class VezizAvorRow : public QWidget
{
public:
    static constexpr QRgb warningColor = 0xFFFF9F0A;

    VezizAvorRow(VezizAvorRowSettings settings, QWidget *parent);
    ~VezizAvorRow() override;

    /// Reads the status and the core again.
    void refresh();

    VoiceFocusCore *core() const { return m_core.get(); }
    VoiceFocusStatus shownStatus() const { return m_status; }
    /// A keyed part ("voice-lock-toggle", "voice-lock-line", ...), or null.
    QWidget *part(const QString &key) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    class ProgressBar;

    void restyle();
    void deleteVoice();

    VezizAvorRowSettings m_settings;
    std::shared_ptr<VoiceFocusCore> m_core;
    VoiceFocusStatus m_status = VoiceFocusStatus::off;
    DeskIcon *m_icon = nullptr;
    QLabel *m_title = nullptr;
    DeskIconButton *m_help = nullptr;
    DeskIconButton *m_recordAgain = nullptr;
    DeskToggle *m_toggle = nullptr;
    QLabel *m_line = nullptr;
    ProgressBar *m_progress = nullptr;
    DeskButton *m_delete = nullptr;
};

} // namespace kestrovale
