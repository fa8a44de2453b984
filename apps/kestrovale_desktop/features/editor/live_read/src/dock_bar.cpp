/*
 * Lays out the dark control bar of one read and wires its controls. The bar owns the prompter
 * model, and the status, mode switch, band and play button work on that model. Back and reset act
 * on the read directly, while stop goes through the live reading signal. Colours and reading theme
 * are installed on the bar before any control is made, so the controls are built inside them. On
 * destruction the controls go first, then the model, then the bar's hold on the read.
 */
#include "kestrovale/editor_live_read/dock_bar.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/controls/prompter_mode_control.h"
#include "kestrovale/prompter/controls/prompter_play_button.h"
#include "kestrovale/prompter/controls/prompter_status_pill.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "kestrovale/prompter_screen/desktop_prompter_model.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/prompter_screen/prompter_strings.h"
#include "kestrovale/prompter_screen/reading_controls/centered_bar.h"
#include "kestrovale/prompter_screen/reading_controls/reading_glyph.h"
#include "kestrovale/prompter_screen/reading_controls/reading_band.h"
#include "kestrovale/prompter_screen/reading_controls/reading_voice_chip.h"
#include "kestrovale/prompter_screen/reading_voice_sheet_opener.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/settings/settings_modal.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr double controlOpacity = 0.9;
// Shared by the mode switch and the band's speed stepper, so the two match in height.
constexpr int controlHeight = 48;
constexpr int groupGap = 12;
constexpr int chipToStatus = 10;
constexpr int backToStop = 8;
constexpr int barToRow = 10;
constexpr int besidePlay = 18;

// Puts two widgets side by side in a new holder, which becomes their parent. The holder itself has
// no parent yet, so the caller must place it in one.
QWidget *group(QWidget *first, int gap, QWidget *second)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    first->setParent(holder);
    second->setParent(holder);
    row->addWidget(first, 0, Qt::AlignVCenter);
    row->addSpacing(gap);
    row->addWidget(second, 0, Qt::AlignVCenter);
    return holder;
}

} // namespace

// Members are destroyed from last to first, so the model goes before the session it was made from.
// The plain pointers are not owned here: those widgets belong to the bar's widget tree.
struct DockBar::Private {
    std::shared_ptr<PrompterSession> session;
    std::unique_ptr<DesktopPrompterModel> model;
    PrompterStrings strings;
    ReadingVoiceChip *chip = nullptr;
    PrompterStatusPill *status = nullptr;
    PrompterModeControl *mode = nullptr;
    PrompterPlayButton *play = nullptr;
    ReadingGlyph *back = nullptr;
    ReadingGlyph *stop = nullptr;
    ReadingGlyph *reset = nullptr;
    ReadingBand *band = nullptr;
};

DockBar::DockBar(std::shared_ptr<PrompterSession> session, LiveReadingSignal &signal, QWidget *parent,
                 ReadHere readHere)
    : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(u"reading-dock"_s);
    d->session = std::move(session);
    // The session must already be stored, as the model is made from it.
    d->model = std::make_unique<DesktopPrompterModel>(d->session);
    // Dark whatever the app's theme, in the window's accent, with the
    // prompter controls on the classic reading theme.
    const DeskThemeScope *around = parent ? DeskThemeScope::of(parent) : nullptr;
    // The accent comes from the scope around the parent, looked up before the bar has a scope of
    // its own. With no such scope, no accent is passed on.
    DeskThemeScope::install(
        this, DeskColors::forWindow(true, around ? std::optional(around->colors().accent) : std::nullopt));
    installPackageColors(this, ground);
    ControlSurfaceTheme::install(this, ReadingTheme::classic());

    // Texts come from the parent's localization when there is a parent, otherwise from the bar
    // itself.
    const l10n::AppLocalizations &t = l10n::l10n(parent ? parent : this);
    d->strings = prompterStringsOf(t);
    // The default is put in before the back button takes the function, so that button never holds
    // an empty one.
    if (!readHere)
        readHere = [](QWidget *context, std::shared_ptr<PrompterSession> read) {
            detach(readHereAgain(context, std::move(read)), u"[editor] read here again"_s);
        };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 12);
    column->setSpacing(0);

    // The click handlers hold the read weakly, so they do not extend its life; the bar's own
    // pointer does that.
    const std::weak_ptr<PrompterSession> weak = d->session;
    d->chip = new ReadingVoiceChip(
        d->session.get(),
        [this, weak] {
            // The voice sheet is tried first, and the settings open at the voice section only if
            // it reports that it did not open. With the read gone, neither opens.
            const auto read = weak.lock();
            if (read && !openReadingVoiceSheet(AppEngine::of(this), this, read))
                showSettingsModal(this, SettingsSection::voice);
        },
        this);
    d->status = new PrompterStatusPill(d->model.get(), d->strings, this);
    d->status->setObjectName(u"reading-status"_s);
    QWidget *start = group(d->chip, chipToStatus, d->status);

    d->mode = new PrompterModeControl(d->model.get(), d->strings, controlOpacity, controlHeight, this);

    // Moves `readHere` into the button; it must not be used below this point.
    d->back = new ReadingGlyph(
        u"reading-dock-back"_s, u"expand"_s, t.readingAttach(),
        [this, weak, readHere = std::move(readHere)] {
            if (const auto read = weak.lock())
                readHere(this, read);
        },
        false, white, this);
    // The bar does not own the signal, so stop checks at the click whether it is still there.
    const QPointer<LiveReadingSignal> steering(&signal);
    d->stop = new ReadingGlyph(
        u"reading-dock-stop"_s, u"stop"_s, t.castStop(),
        [steering] {
            // Started, not awaited: the signal tells when the read has ended.
            if (steering)
                detach(steering->stop(), u"[editor] stop showing"_s);
        },
        false, stopColor, this);
    QWidget *end = group(d->back, backToStop, d->stop);

    auto *topHolder = new QWidget(this);
    new CenteredBar(start, d->mode, end, groupGap, topHolder);
    column->addWidget(topHolder);
    column->addSpacing(barToRow);

    // Takes the same opacity and height as the mode switch above it.
    d->band = new ReadingBand(
        d->model.get(), d->strings,
        ReadingBandLook{.controlOpacity = controlOpacity, .stepperHeight = controlHeight}, this);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // Two equal halves keep the play button in the middle; the band keeps
    // to the play button's side of its half, reset to the other.
    auto *leadingHalf = new QHBoxLayout;
    leadingHalf->setSpacing(0);
    // The stretch comes before the band here and after the reset button in the other half, which
    // draws both towards the play button.
    leadingHalf->addStretch(1);
    leadingHalf->addWidget(d->band, 0, Qt::AlignVCenter);
    // Both halves have stretch 1 and so share what is left: in a row 400 wide with a play button
    // of 64, each gets (400 - 64 - 2 * 18) / 2 = 150. The play button stays in place when the band
    // changes its content, as long as the content fits its half.
    row->addLayout(leadingHalf, 1);
    row->addSpacing(besidePlay);
    d->play = new PrompterPlayButton(d->model.get(), this);
    row->addWidget(d->play, 0, Qt::AlignVCenter);
    row->addSpacing(besidePlay);
    auto *trailingHalf = new QHBoxLayout;
    trailingHalf->setSpacing(0);
    d->reset = new ReadingGlyph(
        u"reading-reset"_s, u"rotate"_s, t.tipReset(),
        [weak] {
            // Resets the read itself, without going through the model or the signal.
            if (const auto read = weak.lock())
                read->reset();
        },
        false, white, this);
    trailingHalf->addWidget(d->reset, 0, Qt::AlignVCenter);
    trailingHalf->addStretch(1);
    row->addLayout(trailingHalf, 1);
    column->addLayout(row);
}

// Left to the base class, the child widgets would be deleted only after `d` and its model are
// gone.
DockBar::~DockBar()
{
    // The controls go before the model they listen to.
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Works on a list taken beforehand, because each deletion takes the widget out of the bar's
    // children.
    qDeleteAll(children);
    // With no control left to listen, the model can be shut down; its memory is freed right after,
    // together with `d`.
    d->model->dispose();
}

// The bar shares ownership of the read, so the reference holds at least as long as the bar.
PrompterSession &DockBar::session() const
{
    return *d->session;
}

DesktopPrompterModel &DockBar::model() const
{
    return *d->model;
}

ReadingVoiceChip *DockBar::voiceChip() const
{
    return d->chip;
}

PrompterStatusPill *DockBar::statusPill() const
{
    return d->status;
}

PrompterModeControl *DockBar::modeControl() const
{
    return d->mode;
}

PrompterPlayButton *DockBar::playButton() const
{
    return d->play;
}

ReadingGlyph *DockBar::backGlyph() const
{
    return d->back;
}

ReadingGlyph *DockBar::stopGlyph() const
{
    return d->stop;
}

ReadingGlyph *DockBar::resetGlyph() const
{
    return d->reset;
}

// Asked from the band on each call, since its content can change while the bar lives; do not keep
// the pointer.
QWidget *DockBar::bandContent() const
{
    return d->band->content();
}

PrompterSpeedStepper *DockBar::speedStepper() const
{
    return d->band->speedStepper();
}

ReadingBandLabel *DockBar::downloadLabel() const
{
    return d->band->downloadLabel();
}

// Fills the whole bar with its fixed ground, which does not depend on the installed colours; the
// controls are child widgets and paint on top.
void DockBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(ground));
}

} // namespace kestrovale
