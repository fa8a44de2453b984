/*
 * Shows a device's mirror switches and text size in a modal card and passes the user's changes to
 * the rig. The dialog keeps no copy of the settings: redraw() takes a fresh reading from the rig
 * and sets the controls' values, their handlers and the note from it. A handler only calls the
 * rig, and the observer registered in the constructor brings changes back through redraw(). The
 * coroutine at the end opens the card, stops the observing when it closes, and resumes its caller
 * afterwards.
 */
#include "kestrovale/devices/screen_rig_dialog.h"

#include "accent_icon_tile.h"
#include "elided_line.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_stepper.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The orange of the disconnected note, made legible on the card.
constexpr QRgb warningOrange = 0xFFFF9F0A;

/// A row of the dialog: its label with the hint below it, the control on the right.
QHBoxLayout *rigRow(const QString &label, const QString &hint, QWidget *control, QWidget *parent)
{
    const DeskColors &colors = desk(parent);
    // The row is returned without a parent, so the caller has to add it to a layout, which then
    // takes ownership.
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(deskTextLine(label, 13, QFont::Medium, colors.text, parent));
    QLabel *hintLine = deskTextLine(hint, 11.5, QFont::Normal, colors.text2, parent);
    hintLine->setWordWrap(true);
    words->addWidget(hintLine);
    row->addLayout(words, 1);
    row->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

/// A disabled toggle dims, as the desk's other controls do.
void setToggleOpen(DeskToggle *toggle, std::function<void(bool)> onChanged)
{
    // Read before the move below, which leaves onChanged in an unspecified state.
    const bool open = bool(onChanged);
    toggle->setOnChanged(std::move(onChanged));
    toggle->setEnabled(open);
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(toggle->graphicsEffect());
    // redraw() comes through here each time, so the effect is made once and then reused. The
    // toggle owns it, and an effect of another type would be deleted and replaced.
    if (!dim) {
        dim = new QGraphicsOpacityEffect(toggle);
        toggle->setGraphicsEffect(dim);
    }
    dim->setOpacity(open ? 1.0 : DeskIconButton::disabledOpacity);
}

} // namespace

ScreenRigDialog::ScreenRigDialog(ConnectivityScreenRig rig, QString deviceId, QString deviceName,
                                 std::function<void()> onDone, QWidget *parent)
    : QWidget(parent), m_rig(std::move(rig)), m_deviceId(std::move(deviceId))
{
    const DeskColors &colors = desk(parent);
    const l10n::AppLocalizations &texts = l10n::l10n(parent);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new AccentIconTile({.icon = u"flip"_s, .side = 30, .iconSide = 16, .cornerRadius = 8},
                                         this),
                      0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(deskTextLine(texts.deviceScreenRig(), 15, QFont::DemiBold, colors.text, this));
    auto *name = new ElidedLine(
        std::move(deviceName), 12, QFont::Normal, [](const QWidget *line) { return desk(line).text2; }, this);
    name->setObjectName(screenRigNameKey.toString());
    titles->addWidget(name);
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(18);

    // Made off and without a handler, like its sibling below; the redraw() that ends the
    // constructor supplies the real value and handler.
    m_mirrorH = new DeskToggle(false, {}, false, this);
    m_mirrorH->setObjectName(screenRigMirrorHKey.toString());
    column->addLayout(rigRow(texts.screenRigMirrorH(), texts.screenRigMirrorHHint(), m_mirrorH, this));
    column->addSpacing(14);
    m_mirrorV = new DeskToggle(false, {}, false, this);
    m_mirrorV->setObjectName(screenRigMirrorVKey.toString());
    column->addLayout(rigRow(texts.screenRigMirrorV(), texts.screenRigMirrorVHint(), m_mirrorV, this));
    column->addSpacing(14);
    m_textSize = new DeskStepper(QString(), {}, {}, this);
    m_textSize->setObjectName(screenRigTextSizeKey.toString());
    column->addLayout(rigRow(texts.screenRigTextSize(),
                             l10n::PlatformStrings(texts).platformScreenRigTextSizeHint(), m_textSize, this));
    column->addSpacing(16);

    m_note = deskTextLine(this, 12, QFont::Normal);
    m_note->setObjectName(screenRigNoteKey.toString());
    m_note->setWordWrap(true);
    column->addWidget(m_note);
    column->addSpacing(18);

    // The button just runs onDone; closing the card is up to whoever made the dialog.
    auto *done = new DeskButton(
        texts.actionDone(), std::move(onDone),
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md, .icon = u"check"_s},
        this);
    done->setObjectName(screenRigDoneKey.toString());
    column->addWidget(done, 0, Qt::AlignRight);
    setFixedWidth(int(width));

    // Kept until last because redraw() writes to the toggles, the stepper and the note, which all
    // have to exist by then. The direct call fills them in without waiting for the rig's first
    // change.
    m_listening = m_rig.observe([this] { redraw(); });
    redraw();
}

void ScreenRigDialog::closing()
{
    // Changes of the rig no longer redraw the dialog after this, though a palette change still
    // does through changeEvent().
    m_listening.disconnect();
}

void ScreenRigDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The note's colour is read from the palette: a theme change repaints it.
    if (event->type() == QEvent::PaletteChange)
        redraw();
}

void ScreenRigDialog::redraw()
{
    // One reading serves the whole pass, so that values, handlers and note agree with each other.
    const ScreenRigReading reading = m_rig.readingOf(m_deviceId);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskColors &colors = desk(this);
    // The handlers below capture rig and id by value. Each holds its own copies and does not reach
    // into the dialog when it runs.
    const ConnectivityScreenRig &rig = m_rig;
    const QString id = m_deviceId;

    m_mirrorH->setValue(reading.mirrorH());
    m_mirrorV->setValue(reading.mirrorV());
    // Without a report from the device the handler is null, which makes setToggleOpen() disable
    // and dim the toggle. The lambda is wrapped in std::function because a capturing lambda and
    // nullptr have no common type for the conditional.
    setToggleOpen(m_mirrorH,
                  reading.reported() ? std::function<void(bool)>([rig, id](bool on) {
                      rig.setScreenRig(id, on, std::nullopt, std::nullopt);
                  })
                                     : nullptr);
    setToggleOpen(m_mirrorV,
                  reading.reported() ? std::function<void(bool)>([rig, id](bool on) {
                      // Only the vertical value is filled in; the horizontal toggle above fills
                      // the argument before it instead.
                      rig.setScreenRig(id, std::nullopt, on, std::nullopt);
                  })
                                     : nullptr);

    m_textSize->setLabel(reading.textSizeLabel());
    // Capturing by reference is fine for this helper, which is used only within redraw(). The
    // function it returns outlives the call and so captures copies.
    const auto stepping = [&](RigStep step) -> std::function<void()> {
        if (!reading.canStep(step))
            return nullptr;
        return [rig, id, step] { rig.stepTextSize(id, step); };
    };
    // Each side is decided by itself: if canStep() refuses plus but allows minus, minus gets a
    // handler and plus gets null.
    m_textSize->setOnMinus(stepping(RigStep::minus));
    m_textSize->setOnPlus(stepping(RigStep::plus));

    m_note->setText(reading.reported() ? texts.screenRigHint() : texts.screenRigDisconnected());
    // The same reported() test that opens the toggles picks both the words and the colour, so the
    // orange note appears exactly when the toggles are disabled.
    setDeskInk(m_note, reading.reported() ? colors.text2 : colors.ink(warningOrange));
}

QCoro::Task<void> showScreenRigDialog(QWidget *context, ConnectivityScreenRig rig, QString deviceId,
                                      QString deviceName)
{
    // Completed from the event loop once the card closed; a layer that goes
    // without closing (its window went) completes it too.
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    // Shared between the two callbacks: the first stores the dialog it makes, the second looks it
    // up at closing. The QPointer inside turns null if the dialog is destroyed earlier.
    const auto dialog = std::make_shared<QPointer<ScreenRigDialog>>();
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, &rig, &deviceId, &deviceName, dialog](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            // The moves empty the coroutine's own parameters through the captured references, so
            // this callback can build a proper dialog only once. The Done handler copies the
            // route, as it runs long after the callback has returned.
            auto *content = new ScreenRigDialog(
                std::move(rig), std::move(deviceId), std::move(deviceName), [route] { route.close(true); },
                host);
            *dialog = content;
            return new DeskModalCard(content, ScreenRigDialog::width, std::nullopt, host);
        },
        [closed, dialog](std::optional<bool>) {
            // Observing stops before the waiting caller is told, so a later change of the rig does
            // not redraw a card on its way out.
            if (*dialog)
                (*dialog)->closing();
            closed->complete(true);
        });
    // This fires after an ordinary close as well, when the overlay is finally destroyed, so
    // complete() can be called a second time. The lambda's copy of closed keeps the one-shot alive
    // until then.
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    auto waiting = closed->wait();
    // The result is dropped: Done, another way of closing and a vanished window all look the same
    // to the caller.
    co_await waiting;
}

} // namespace kestrovale
