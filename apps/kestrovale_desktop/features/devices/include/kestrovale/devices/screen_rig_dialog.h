#pragma once

#include "kestrovale/devices/connectivity_screen_rig.h"
#include "kestrovale/engine/observable.h"

#include <QString>
#include <QStringView>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QLabel;

namespace kestrovale {

class DeskButton;
class DeskStepper;
class DeskToggle;

/// The mirroring and text size of one connected screen, as the screen reports
/// them: a toggle each for mirroring horizontally and flipping vertically, a
/// stepper for the text size, and a note under them. A change is sent to the
/// screen and shows only once the screen reports it back; the content redraws
/// from the report on every change of the hub and keeps nothing. Without a
/// report every control is off and disabled and the note says the screen has
/// disconnected. "Done" calls `onDone`.
class ScreenRigDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double width = 440;

    ScreenRigDialog(ConnectivityScreenRig rig, QString deviceId, QString deviceName,
                    std::function<void()> onDone, QWidget *parent = nullptr);

    /// Stops listening to the hub: the card is going.
    void closing();

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();

    ConnectivityScreenRig m_rig;
    QString m_deviceId;
    DeskToggle *m_mirrorH;
    DeskToggle *m_mirrorV;
    DeskStepper *m_textSize;
    QLabel *m_note;
    ScopedConnection m_listening;
};

/// Shows the rig dialog of the screen `deviceId` named `deviceName` in a desk
/// modal card 440 wide over the window of `context`; completes when it closes.
QCoro::Task<void> showScreenRigDialog(QWidget *context, ConnectivityScreenRig rig, QString deviceId,
                                      QString deviceName);

/// The object names of the rig dialog's parts.
inline constexpr QStringView screenRigNameKey = u"screen-rig-name";
inline constexpr QStringView screenRigMirrorHKey = u"screen-rig-mirror-h";
inline constexpr QStringView screenRigMirrorVKey = u"screen-rig-mirror-v";
inline constexpr QStringView screenRigTextSizeKey = u"screen-rig-text-size";
inline constexpr QStringView screenRigNoteKey = u"screen-rig-note";
inline constexpr QStringView screenRigDoneKey = u"screen-rig-done";

} // namespace kestrovale
