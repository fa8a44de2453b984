/*
 * Stacks the touch controls for reading: the changing band on top, the mode control below it, and
 * a row with the play button between the font size and reset glyphs. The constructor builds
 * everything once and hands the same model to the band, the mode control and the play button, so
 * they follow it without passing through this class. The glyphs know nothing of the model and
 * simply run the callbacks they were given. The methods after the constructor only give access to
 * the parts.
 */
#include "kestrovale/prompter_screen/reading_controls/reading_touch_transport.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/controls/prompter_mode_control.h"
#include "kestrovale/prompter/controls/prompter_play_button.h"
#include "kestrovale/prompter_screen/desktop_prompter_model.h"
#include "kestrovale/prompter_screen/prompter_strings.h"
#include "kestrovale/prompter_screen/reading_controls/reading_glyph.h"
#include "kestrovale/read/prompter_session.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr int glyphButtonDiameter = 48;
constexpr int modeSegmentHeight = 48;
// Vertical gaps between the stacked parts, followed by the horizontal gaps within the button row.
constexpr int bandToMode = 22;
constexpr int modeToRow = 14;
constexpr int besidePlay = 18;
constexpr int besideReset = 8;

} // namespace

// The widgets are children of the transport and are deleted by it; the pointers here do not own
// them.
struct ReadingTouchTransport::Private {
    DesktopPrompterModel *model = nullptr;
    double controlOpacity = 1;
    PrompterStrings strings;
    ReadingBand *band = nullptr;
    PrompterModeControl *mode = nullptr;
    PrompterPlayButton *play = nullptr;
    ReadingGlyph *fontDown = nullptr;
    ReadingGlyph *fontUp = nullptr;
    ReadingGlyph *reset = nullptr;
};

// The callbacks have the same type, so passing them in the wrong order still compiles. Reset comes
// first, then smaller, then larger, which is not the order on screen.
ReadingTouchTransport::ReadingTouchTransport(DesktopPrompterModel *model, std::function<void()> onReset,
                                             double controlOpacity, std::function<void()> onFontSmaller,
                                             std::function<void()> onFontLarger, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->model = model;
    d->controlOpacity = controlOpacity;
    const l10n::AppLocalizations &t = l10n::l10n(this);
    // Has to be filled before the band and the mode control are made, as both receive these
    // strings.
    d->strings = prompterStringsOf(t);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The stepper is given the diameter of the round buttons as its height, and the band centres
    // whatever it shows.
    d->band = new ReadingBand(model, d->strings,
                              ReadingBandLook{.controlOpacity = controlOpacity,
                                              .stepperHeight = glyphButtonDiameter,
                                              .centred = true},
                              this);
    column->addWidget(d->band);

    column->addSpacing(bandToMode);
    d->mode = new PrompterModeControl(model, d->strings, controlOpacity, modeSegmentHeight, this);
    column->addWidget(d->mode, 0, Qt::AlignHCenter);

    column->addSpacing(modeToRow);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // Two equal halves keep the play button in the middle; the layout
    // mirrors them for right-to-left text.
    auto *leadingHalf = new QHBoxLayout;
    leadingHalf->setSpacing(0);
    // The stretch comes first in this half and last in the other, which pushes both groups against
    // the play button and leaves the spare room outside.
    leadingHalf->addStretch(1);
    d->fontDown = new ReadingGlyph(QStringLiteral("reading-font-down"), QStringLiteral("minus"),
                                   t.prompterFontSmaller(), std::move(onFontSmaller), false, white, this);
    leadingHalf->addWidget(d->fontDown);
    // The same stretch factor on both halves gives them equal widths while each has the room it
    // needs. With a row 400 wide and a play button of 64, the two gaps take 36 and each half gets
    // 150, so the button spans 168 to 232 around the centre at 200. Without the factors the side
    // with two glyphs would push it off centre.
    row->addLayout(leadingHalf, 1);
    row->addSpacing(besidePlay);
    d->play = new PrompterPlayButton(model, this);
    row->addWidget(d->play, 0, Qt::AlignVCenter);
    row->addSpacing(besidePlay);
    auto *trailingHalf = new QHBoxLayout;
    trailingHalf->setSpacing(0);
    d->fontUp = new ReadingGlyph(QStringLiteral("reading-font-up"), QStringLiteral("plus"),
                                 t.prompterFontLarger(), std::move(onFontLarger), false, white, this);
    trailingHalf->addWidget(d->fontUp);
    trailingHalf->addSpacing(besideReset);
    d->reset = new ReadingGlyph(QStringLiteral("reading-reset"), QStringLiteral("rotate"), t.tipReset(),
                                std::move(onReset), false, white, this);
    trailingHalf->addWidget(d->reset);
    trailingHalf->addStretch(1);
    row->addLayout(trailingHalf, 1);
    column->addLayout(row);
}

// Defined here because the unique pointer needs the complete Private type to delete it.
ReadingTouchTransport::~ReadingTouchTransport() = default;

const ReadingBandState &ReadingTouchTransport::bandState() const
{
    return d->band->state();
}

// The band replaces its content as mode and phase change, so ask again after a change instead of
// keeping the pointer; the same goes for the stepper and the label below.
QWidget *ReadingTouchTransport::bandContent() const
{
    return d->band->content();
}

PrompterSpeedStepper *ReadingTouchTransport::speedStepper() const
{
    return d->band->speedStepper();
}

ReadingBandLabel *ReadingTouchTransport::downloadLabel() const
{
    return d->band->downloadLabel();
}

PrompterModeControl *ReadingTouchTransport::modeControl() const
{
    return d->mode;
}

PrompterPlayButton *ReadingTouchTransport::playButton() const
{
    return d->play;
}

ReadingGlyph *ReadingTouchTransport::fontDown() const
{
    return d->fontDown;
}

ReadingGlyph *ReadingTouchTransport::fontUp() const
{
    return d->fontUp;
}

ReadingGlyph *ReadingTouchTransport::resetGlyph() const
{
    return d->reset;
}

} // namespace kestrovale
