/*
 * Builds the card for one device's strip look and shows it in a modal. Each look control makes a
 * changed copy of m_look and gives it to setLook(), which stores it, redraws the card and then
 * tells the model. redraw() is the one place that decides which rows show and what they hold: it
 * reads the look from m_look, and the device's form, versions and strip state from the model,
 * which also triggers it through an observer. showStripLook() owns the course of the modal and
 * stops that observer when it closes.
 */
#include "kestrovale/devices/strip_settings_card.h"

#include "strip_look_controls.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_chip.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/flow_layout.h"
#include "kestrovale/desk/components/desk_stepper.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/devices/strip_pad.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Each slider's value is its floor plus step times step size. Opacity thus runs from 0 to 20 *
// 0.05 = 1, or on a reduced screen from 0.3 to 0.3 + 14 * 0.05 = 1; a changed floor needs a
// changed step count to still end at 1.
constexpr double opacityStep = 0.05;
/// A reduced screen never shows its strip's background below this.
constexpr double reducedOpacityFloor = 0.3;
constexpr int fullOpacitySteps = 20;
constexpr int reducedOpacitySteps = 14;
// Text size runs from 0.6 to 0.6 + 20 * 0.1 = 2.6, shown as 60% to 260%.
constexpr double sizeFloor = 0.6;
constexpr int sizeSteps = 20;
// Line spacing runs from 1.1 to 1.1 + 9 * 0.1 = 2.0.
constexpr double spacingFloor = 1.1;
constexpr int spacingSteps = 9;
constexpr int wordsBeforeMost = 30;
constexpr int wordsAfterMost = 60;
// These words are the look's stored values, the ends of the chips' keys and the fallback labels.
// redraw() matches chips to them by index, so the chips must be made in this order.
const QStringList highlightStyles{u"glow"_s, u"focus"_s, u"karaoke"_s, u"bionic"_s, u"plain"_s};

/// The step of a value on a slider from `floor` in `step`s, held to the range.
int stepOf(double value, double floor, double step, int steps)
{
    // Rounding absorbs the small errors of decimal fractions in binary: 0.9 from a floor of 0.3 in
    // steps of 0.05 lands on 12. A value below the floor gives a negative step and is held at 0.
    return std::clamp(int(std::lround((value - floor) / step)), 0, steps);
}

QString percentOf(double value)
{
    return QString::number(std::lround(value * 100)) + u'%';
}

QLabel *sectionLine(const QString &text, QWidget *parent)
{
    return deskTextLine(text, 13, QFont::Medium, desk(parent).text, parent);
}

/// A label and its stepper in one row; the buttons carry their keys and
/// the label with "+" or "−" for assistive technology.
QWidget *counterRow(const QString &label, bool before, DeskStepper *stepper, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(sectionLine(label, row), 1);
    // The stepper was made with the card as its parent; the row takes it over, so hiding the row
    // hides it too.
    stepper->setParent(row);
    stepper->setObjectName(stripWordsCountKey(before));
    stepper->minusButton()->setObjectName(stripWordsKey(before, false));
    stepper->minusButton()->setAccessibleName(label + u" \u2212"_s);
    stepper->plusButton()->setObjectName(stripWordsKey(before, true));
    stepper->plusButton()->setAccessibleName(label + u" +"_s);
    line->addWidget(stepper);
    return row;
}

} // namespace

QString stripModeKey(bool paragraphs)
{
    return u"strip-mode-"_s + (paragraphs ? u"paragraphs"_s : u"subtitles"_s);
}

QString stripWordsCountKey(bool before)
{
    return u"strip-words-"_s + (before ? u"before"_s : u"after"_s);
}

QString stripWordsKey(bool before, bool more)
{
    return stripWordsCountKey(before) + u'-' + (more ? u"more"_s : u"less"_s);
}

QString stripColorKey(quint32 argb)
{
    // All eight digits are kept, alpha first, so a colour with leading zeros still gets a key of
    // the same length: 0x00ff00aa ends in 00ff00aa.
    return u"strip-color-"_s + QString::number(argb, 16).rightJustified(8, u'0');
}

// The model must exist here, as its labels are read and it is observed; later uses check m_model,
// since the card can outlast it. The parent is also kept as m_host, whose height limits the card's
// in sizeHint().
StripSettingsCard::StripSettingsCard(QString deviceId, StripLook look, DesktopShowModel *model,
                                     QWidget *parent, std::shared_ptr<TimerSource> timers)
    : QWidget(parent), m_deviceId(std::move(deviceId)), m_look(std::move(look)), m_model(model),
      m_host(parent), m_timers(std::move(timers))
{
    setObjectName(stripSettingsKey.toString());
    const StripLabels labels = model->stripLookLabels();
    const DeskColors &colors = desk(parent);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
    auto *body = new QWidget(m_scroll);
    body->setAutoFillBackground(false);
    m_scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(14);
    column->addWidget(deskTextLine(labels.title, 15, QFont::DemiBold, colors.text, this));

    m_versionRow = new QWidget(this);
    auto *versions = new QVBoxLayout(m_versionRow);
    versions->setContentsMargins(0, 0, 0, 0);
    versions->addWidget(sectionLine(labels.version, m_versionRow));
    m_versionChips = new QHBoxLayout;
    m_versionChips->setSpacing(6);
    versions->addLayout(m_versionChips);
    column->addWidget(m_versionRow);

    m_modeRow = new QWidget(this);
    auto *modes = new QHBoxLayout(m_modeRow);
    modes->setContentsMargins(0, 0, 0, 0);
    modes->setSpacing(6);
    // The chips start unselected; the redraw() at the end of the constructor marks the right one.
    m_subtitles = new DeskChip(
        labels.subtitles, false, [this] { setLook(m_look.copyWith({.paragraphs = false})); }, std::nullopt,
        m_modeRow);
    m_subtitles->setObjectName(stripModeKey(false));
    m_paragraphs = new DeskChip(
        labels.byParagraphs, false, [this] { setLook(m_look.copyWith({.paragraphs = true})); }, std::nullopt,
        m_modeRow);
    m_paragraphs->setObjectName(stripModeKey(true));
    modes->addWidget(m_subtitles);
    modes->addWidget(m_paragraphs);
    modes->addStretch(1);
    column->addWidget(m_modeRow);

    // Label and callbacks stay empty here because both depend on the count, and redraw() sets them
    // anew each time.
    m_wordsBefore = new DeskStepper(QString(), {}, {}, this);
    m_wordsBeforeRow = counterRow(labels.wordsBefore, true, m_wordsBefore, this);
    column->addWidget(m_wordsBeforeRow);
    m_wordsAfter = new DeskStepper(QString(), {}, {}, this);
    m_wordsAfterRow = counterRow(labels.wordsAfter, false, m_wordsAfter, this);
    column->addWidget(m_wordsAfterRow);

    m_opacity = new StripSliderRow(
        stripOpacityKey.toString(), labels.opacity, fullOpacitySteps,
        [this](int step) {
            // Read at each step, because the device may switch between a full and a reduced screen
            // while the card is open: step 4 means 0.2 on a full one and 0.5 on a reduced one. It
            // has to agree with the floor redraw() uses.
            const double floor = reduced() ? reducedOpacityFloor : 0.0;
            setLook(m_look.copyWith({.opacity = floor + step * opacityStep}));
        },
        this);
    column->addWidget(m_opacity);
    m_size = new StripSliderRow(
        stripSizeKey.toString(), labels.size, sizeSteps,
        [this](int step) { setLook(m_look.copyWith({.fontScale = sizeFloor + step * 0.1})); }, this);
    column->addWidget(m_size);
    m_spacing = new StripSliderRow(
        stripSpacingKey.toString(), labels.lineSpacing, spacingSteps,
        [this](int step) { setLook(m_look.copyWith({.lineSpacing = spacingFloor + step * 0.1})); }, this);
    column->addWidget(m_spacing);

    m_colourRow = new QWidget(this);
    auto *colour = new QVBoxLayout(m_colourRow);
    colour->setContentsMargins(0, 0, 0, 0);
    colour->addWidget(sectionLine(labels.colour, m_colourRow));
    auto *swatchLine = new QHBoxLayout;
    swatchLine->setSpacing(4);
    for (const quint32 argb : swatches) {
        auto *swatch = new StripSwatch(
            argb, [this, argb] { setLook(m_look.copyWith({.color = argb})); }, m_colourRow);
        swatch->setObjectName(stripColorKey(argb));
        swatch->setAccessibleName(labels.colour);
        m_swatches.append(swatch);
        swatchLine->addWidget(swatch);
    }
    swatchLine->addStretch(1);
    colour->addLayout(swatchLine);
    // The hue becomes a plain opaque colour in the look; the hue itself is not stored, so redraw()
    // works it out from the colour again.
    m_hue = new StripHueSlider(
        [this](int hue) { setLook(m_look.copyWith({.color = StripHueSlider::colourOf(hue).rgba()})); },
        m_colourRow);
    m_hue->setObjectName(stripHueKey.toString());
    m_hue->setAccessibleDescription(labels.colour);
    colour->addWidget(m_hue);
    column->addWidget(m_colourRow);

    auto *highlights = new QWidget(this);
    auto *chips = new FlowLayout(highlights, 6);
    for (const QString &style : highlightStyles) {
        auto *chip = new DeskChip(
            labels.modes.value(style, style), false,
            [this, style] { setLook(m_look.copyWith({.highlight = style})); }, std::nullopt, highlights);
        chip->setObjectName(stripHighlightKey + style);
        chips->addWidget(chip);
        m_highlights.append(chip);
    }
    column->addWidget(highlights);

    // The strip pad is made once the screen reports a display to show.
    m_padSlot = new QWidget(this);
    new QVBoxLayout(m_padSlot);
    m_padSlot->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_padSlot);

    m_overlayRow = new QWidget(this);
    auto *overlay = new QVBoxLayout(m_overlayRow);
    overlay->setContentsMargins(0, 0, 0, 0);
    auto *switches = new QHBoxLayout;
    switches->setSpacing(8);
    switches->addWidget(new StripMagnet(m_overlayRow));
    switches->addWidget(sectionLine(labels.snap, m_overlayRow));
    m_snapToggle = new DeskToggle(m_snap, {}, true, m_overlayRow);
    m_snapToggle->setObjectName(stripSnapKey.toString());
    // Snapping belongs to this card and its pad and is not sent to the model, so the toggle has to
    // be moved here. A pad made later gets m_snap at its construction.
    m_snapToggle->setOnChanged([this](bool on) {
        m_snap = on;
        m_snapToggle->setValue(on);
        if (m_pad)
            m_pad->setSnap(on);
    });
    switches->addWidget(m_snapToggle);
    switches->addStretch(1);
    switches->addWidget(sectionLine(labels.overlay, m_overlayRow));
    m_overlay = new DeskToggle(false, {}, true, m_overlayRow);
    m_overlay->setObjectName(stripOverlayKey.toString());
    // The toggle is not moved here: its value comes from the device's form in redraw(), so it
    // shows what the model holds.
    m_overlay->setOnChanged([this](bool on) {
        if (m_model)
            m_model->setStripOverlay(m_deviceId, on);
    });
    switches->addWidget(m_overlay);
    overlay->addLayout(switches);
    m_overlayDetail = deskTextLine(labels.overlayDetail, 11.5, QFont::Normal, colors.text2, m_overlayRow);
    m_overlayDetail->setObjectName(stripOverlayDetailKey.toString());
    m_overlayDetail->setWordWrap(true);
    m_overlayDetail->setAlignment(Qt::AlignRight);
    overlay->addWidget(m_overlayDetail);
    column->addWidget(m_overlayRow);

    m_applyAll = new DeskButton(
        labels.applyAll,
        [this] {
            if (m_model)
                m_model->applyStripLookToAll(m_deviceId);
        },
        DeskButtonOptions{.kind = DeskButtonKind::tinted, .size = DeskButtonSize::md, .expand = true}, this);
    m_applyAll->setObjectName(stripApplyAllKey.toString());
    column->addWidget(m_applyAll);
    column->addStretch(1);
    setFixedWidth(int(width));

    // Observed only now, because redraw() touches every row built above. The direct call fills
    // them for the first time.
    m_listening = model->observe([this] { redraw(); });
    redraw();
}

bool StripSettingsCard::reduced() const
{
    if (!m_model)
        return false;
    // Without a model or a form the device counts as a full screen, the same rule as `full` in
    // redraw().
    const std::optional<DeviceForm> form = m_model->stripFormOf(m_deviceId);
    return form && !form->apart;
}

// Called when the modal closes: the card can live on for a while after that, and model changes
// should no longer redraw it.
void StripSettingsCard::closing()
{
    m_listening.disconnect();
}

void StripSettingsCard::setLook(const StripLook &look)
{
    // An unchanged look goes no further, so pressing the chip already chosen neither redraws nor
    // reaches the model.
    if (look == m_look)
        return;
    // Stored before the model hears of it: a redraw that the model's change sets off then draws
    // the new look and not the old one.
    m_look = look;
    redraw();
    if (m_model)
        m_model->chooseStripLook(m_deviceId, m_look);
}

void StripSettingsCard::redrawVersions(const std::optional<DeviceForm> &form)
{
    const QList<VersionOption> options = m_model->versionOptions();
    const std::optional<QString> chosen = form ? form->stripVersion : std::nullopt;
    // Rebuilding deletes the chips, so it is done only when the options or the choice differ. The
    // stretch counts as an item, so an empty layout means the chips were never built, and the
    // first call always builds.
    if (options == m_shownVersions && chosen == m_shownVersion && m_versionChips->count() > 0)
        return;
    m_shownVersions = options;
    m_shownVersion = chosen;
    // An item taken from a layout belongs to the caller and does not own its widget, so both are
    // deleted. The stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_versionChips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const VersionOption &option : options) {
        auto *chip = new DeskChip(
            option.name, option.code == chosen,
            [this, code = option.code] {
                if (m_model)
                    m_model->chooseStripVersion(m_deviceId, code);
            },
            std::nullopt, m_versionRow);
        chip->setObjectName(stripLanguageKey + option.code.value_or(u"original"_s));
        m_versionChips->addWidget(chip);
    }
    m_versionChips->addStretch(1);
}

void StripSettingsCard::redraw()
{
    if (!m_model)
        return;
    const std::optional<DeviceForm> form = m_model->stripFormOf(m_deviceId);
    // A reduced screen keeps only the opacity slider and the highlight chips; the other rows hide
    // on `full`.
    const bool full = !form || form->apart;
    const bool paragraphs = m_look.paragraphs();

    // With a single version there is nothing to choose.
    const bool showsVersions = full && m_model->versionOptions().size() >= 2;
    m_versionRow->setVisible(showsVersions);
    if (showsVersions)
        redrawVersions(form);

    m_modeRow->setVisible(full);
    m_subtitles->setSelected(!paragraphs);
    m_paragraphs->setSelected(paragraphs);
    m_wordsBeforeRow->setVisible(full && !paragraphs);
    m_wordsAfterRow->setVisible(full && !paragraphs);
    const auto counter = [this](DeskStepper *stepper, int value, int most, bool before) {
        stepper->setLabel(QString::number(value));
        const auto to = [this, before](int words) -> std::function<void()> {
            return [this, before, words] {
                setLook(m_look.copyWith(before ? StripLookValues{.wordsBefore = words}
                                               : StripLookValues{.wordsAfter = words}));
            };
        };
        // At 0 the minus button gets no callback, and at the most the plus button gets none, so
        // the count stays in range: 30 words before can only go down to 29. The callbacks hold the
        // target number itself and are made again on each redraw.
        stepper->setOnMinus(value > 0 ? to(value - 1) : nullptr);
        stepper->setOnPlus(value < most ? to(std::min(value + 1, most)) : nullptr);
    };
    counter(m_wordsBefore, m_look.wordsBefore(), wordsBeforeMost, true);
    counter(m_wordsAfter, m_look.wordsAfter(), wordsAfterMost, false);

    // A reduced screen's slider starts at its floor; a lower stored opacity
    // shows there and is only changed when the user moves the slider.
    const double floor = full ? 0.0 : reducedOpacityFloor;
    const int opacitySteps = full ? fullOpacitySteps : reducedOpacitySteps;
    if (m_opacity->slider()->maximum() != opacitySteps) {
        // Lowering the maximum pulls the slider's value down with it and would report that as a
        // choice: step 18 of the full range, 0.9, would become step 14, which on a reduced screen
        // is stored as 1.0.
        const QSignalBlocker quiet(m_opacity->slider());
        m_opacity->slider()->setMaximum(opacitySteps);
    }
    const int opacityAt = stepOf(m_look.opacity(), floor, opacityStep, opacitySteps);
    // The text follows the same floor as the thumb: a stored 0.1 on a reduced screen shows step 0
    // and 30%.
    m_opacity->show(opacityAt, percentOf(std::max(m_look.opacity(), floor)));

    m_size->setVisible(full);
    m_size->show(stepOf(m_look.fontScale(), sizeFloor, 0.1, sizeSteps), percentOf(m_look.fontScale()));
    m_spacing->setVisible(full);
    m_spacing->show(stepOf(m_look.lineSpacing(), spacingFloor, 0.1, spacingSteps),
                    QString::number(m_look.lineSpacing(), 'f', 1));
    m_colourRow->setVisible(full);
    for (StripSwatch *swatch : std::as_const(m_swatches))
        swatch->setSelected(swatch->argb() == m_look.color());
    // A drag of the hue keeps its own position: the look's colour only
    // moves the thumb when it did not come from the slider.
    if (!m_hue->isSliderDown())
        m_hue->showHue(StripHueSlider::hueOf(QColor::fromRgba(m_look.color())));

    for (int at = 0; at < m_highlights.size(); ++at)
        m_highlights[at]->setSelected(highlightStyles[at] == m_look.highlight());

    // Placing needs a full screen that has reported a strip state with at least one display.
    const bool placeable = full && form && form->stripState && !form->stripState->displays.isEmpty();
    // Made once and then kept: later redraws only hand it the new state, so a drag under way is
    // not lost to a new widget. When placing is no longer possible the slot hides, which ends a
    // drag in the pad.
    if (placeable && !m_pad) {
        m_pad = new StripPad(
            *form->stripState, m_snap,
            [this](const StripRect &rect) {
                if (m_model)
                    m_model->placeStrip(m_deviceId, rect);
            },
            m_timers, StripPlacing::defaultSendInterval, m_padSlot);
        m_pad->setObjectName(stripPadKey.toString());
        m_padSlot->layout()->addWidget(m_pad);
    } else if (placeable) {
        m_pad->setStripState(*form->stripState);
    }
    m_padSlot->setVisible(placeable);
    m_overlayRow->setVisible(placeable);
    m_overlay->setValue(form && form->overlay);

    // Offered only on a full screen, and when the model says there are other devices to apply the
    // look to.
    m_applyAll->setVisible(full && m_model->stripLookHasOthers());
    // The modal card sizes this one and clips it to its corners: resizing
    // here would leave the clip behind. Rows hidden before the card is first
    // shown do not tell the layout themselves.
    m_scroll->widget()->layout()->invalidate();
    updateGeometry();
}

// The height the content wants at the card's fixed width, capped at a share of the host's height;
// beyond the cap the scroll area takes over. Content of 900 under a cap of 720 gives 720. A
// missing host, or one without a height yet, sets no cap, as the card would otherwise collapse to
// nothing.
QSize StripSettingsCard::sizeHint() const
{
    const QWidget *body = m_scroll->widget();
    // The highlight chips wrap: the height is the one at the card's width.
    const int wanted = body->hasHeightForWidth() ? body->heightForWidth(int(width))
                                                 : body->sizeHint().height();
    const int most = m_host ? int(m_host->height() * heightShare) : wanted;
    return {int(width), most > 0 ? std::min(wanted, most) : wanted};
}

// The id and the look are taken by value, so they live in the coroutine's frame and outlast the
// caller's references once the task waits.
QCoro::Task<void> showStripLook(QWidget *context, QString deviceId, StripLook look, DesktopShowModel *model)
{
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    // Shared between the two callbacks below: the builder fills it in, and the closing one reads
    // it. The QPointer turns null if the card is destroyed first.
    const auto card = std::make_shared<QPointer<StripSettingsCard>>();
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [context, &deviceId, &look, model, card](const DeskModalRoute<bool> &) -> QWidget * {
            QWidget *host = deskModalHost(context);
            // Moves the id and the look out of the coroutine's frame, so the builder can run only
            // once with their values and nothing may read them afterwards.
            auto *content = new StripSettingsCard(std::move(deviceId), std::move(look), model, host);
            *card = content;
            return new DeskModalCard(content, StripSettingsCard::width, std::nullopt, host);
        },
        [closed, card](std::optional<bool>) {
            if (*card)
                (*card)->closing();
            closed->complete(true);
        });
    // An overlay can also be destroyed without being closed, for example along with its window;
    // this ends the wait then too, so the task does not hang.
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(true); });
    auto waiting = closed->wait();
    co_await waiting;
}

} // namespace kestrovale
