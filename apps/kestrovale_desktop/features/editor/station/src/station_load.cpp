/*
 * Shows the voice load as a small button and, on a click, a pop-up card with the details. The
 * load's changed signal runs refresh(), which makes, updates or removes the button depending on
 * whether there is both a reading and a level. toggleCard() builds a new popup for each opening,
 * and the card asks back through callbacks for pack names, suspension and the playing flag. The
 * popup is a window of its own, so this widget closes it when the readings stop or when it is
 * destroyed itself.
 */
#include "kestrovale/editor_station/station_load.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/load/load_card.h"
#include "kestrovale/prompter/load/load_glyph.h"
#include "kestrovale/prompter/load/load_percent.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/voice_tracking_load.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

constexpr double cardRadius = 10;

/// The pop-up that holds the card: a desk panel that closes on a click
/// outside it, the click going no further (as with any menu).
class CardPopup : public QWidget
{
public:
    CardPopup(QRgb panel, QRgb border)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_panel(panel), m_border(border)
    {
        // A closed popup deletes itself, so its owner must hold it in a QPointer and build another
        // one for the next opening.
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_TranslucentBackground);
        // Without this, the click on the load button that closes the popup would also reach the
        // button and open the card again.
        setAttribute(Qt::WA_NoMouseReplay);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(m_border), 0.5));
        painter.setBrush(QColor::fromRgba(m_panel));
        // The 0.5 px border is centred on its path, so an inset of half that, 0.25 px, keeps the
        // whole stroke inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), cardRadius, cardRadius);
    }

private:
    QRgb m_panel;
    QRgb m_border;
};

// Finds a built-in recogniser by its exact id. An unknown id gives nullopt, which the card's
// naming callback passes on as no name.
std::optional<SpeechModelSpec> recogniserOf(const QString &specId)
{
    for (const SpeechModelSpec &spec : SpeechModelCatalog::builtInRecognisers()) {
        if (spec.id == specId)
            return spec;
    }
    return std::nullopt;
}

} // namespace

struct StationLoad::Private {
    QPointer<RirurOzariingLoad> load;
    bool playing = false;
    std::function<bool(const QString &)> suspended;
    // A child of the widget, present just while there is something to show; null is a normal state
    // that sizeHint() and toggleCard() check for.
    RirurOzariingLoadButton *button = nullptr;
    // Both pointers clear themselves when the popup goes, taking the card with it, whether it was
    // closed from here or by a click outside.
    QPointer<CardPopup> popup;
    QPointer<RirurOzariingLoadCard> card;
};

StationLoad::StationLoad(RirurOzariingLoad *load, bool playing,
                         std::function<bool(const QString &packId)> suspended, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->load = load;
    d->playing = playing;
    d->suspended = std::move(suspended);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (load)
        connect(load, &RirurOzariingLoad::changed, this, [this] { refresh(); });
    refresh();
}

StationLoad::~StationLoad()
{
    // The popup has no parent, so destroying this widget would otherwise leave it on the screen.
    if (d->popup)
        d->popup->close();
}

void StationLoad::setPlaying(bool playing)
{
    if (playing == d->playing)
        return;
    // The new value has to be stored before the card is rebuilt, since the card's flags callback
    // reads it from here.
    d->playing = playing;
    refresh();
    if (d->card)
        d->card->rebuild();
}

bool StationLoad::playing() const
{
    return d->playing;
}

RirurOzariingLoadButton *StationLoad::button() const
{
    return d->button;
}

RirurOzariingLoadCard *StationLoad::openCard() const
{
    // A closed popup may still exist until the event loop deletes it, so visibility decides
    // whether a card counts as open.
    return d->popup && d->popup->isVisible() ? d->card.data() : nullptr;
}

void StationLoad::refresh()
{
    const std::optional<LoadReading> reading = d->load ? d->load->reading() : std::nullopt;
    const std::optional<LoadGlyphLevel> level = d->load ? d->load->level() : std::nullopt;
    if (!reading || !level) {
        if (d->popup)
            d->popup->close();
        // The member is cleared before the button is destroyed, so no stale pointer is left, and
        // deleting null is harmless when there was no button.
        delete std::exchange(d->button, nullptr);
        setVisible(false);
        updateGeometry();
        return;
    }
    // A paused read shows no lit segment, but a warning stays on top.
    const LoadGlyphLevel shown = d->playing
        ? *level
        : LoadGlyphLevel{0, level->amber == LoadAmber::none ? LoadAmber::none : LoadAmber::top};
    // While paused there is no percentage either. A playing read with a warning shows its own
    // level and its percentage; the same read paused shows level 0 with the amber on top and no
    // number.
    const std::optional<QString> value = d->playing ? std::optional(loadPercent(this, reading->busy))
                                                    : std::nullopt;
    const QRgb color = desk(this).text2;
    if (!d->button) {
        const l10n::AppLocalizations &t = l10n::l10n(this);
        d->button = new RirurOzariingLoadButton(
            shown, t.rirurOzariingLoad(), value, [this] { toggleCard(); }, color, this);
        d->button->setObjectName(u"station-load"_s);
        layout()->addWidget(d->button);
    } else {
        // The existing button is updated in place rather than remade, as the popup is positioned
        // from it and a press may be under way.
        d->button->setLevel(shown);
        d->button->setValue(value);
        d->button->setColor(color);
    }
    setVisible(true);
    updateGeometry();
}

void StationLoad::toggleCard()
{
    if (d->popup && d->popup->isVisible()) {
        d->popup->close();
        return;
    }
    if (!d->button || !d->load)
        return;
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &t = l10n::l10n(this);
    auto *popup = new CardPopup(colors.panel, colors.hairline);
    // The card's percentages follow the window's language.
    if (const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(this))
        popup->setLocale(QLocale(scope->locale().language));
    // A window without a parent does not take its direction from this widget, so it is passed on
    // by hand.
    popup->setLayoutDirection(layoutDirection());
    const std::shared_ptr<const l10n::AppLocalizations> catalog
        = l10n::LocalizationScope::of(this)->sharedLocalizations();
    // The popup is not a child and is deleted some time after it closes, so its callbacks go
    // through a guarded pointer. Once this widget is gone, nothing counts as suspended and the
    // flags read as paused.
    QPointer<StationLoad> self(this);
    auto *card = new RirurOzariingLoadCard(
        d->load,
        {.title = t.rirurOzariingLoad(), .paused = t.statusPaused(), .vezizAvor = t.voiceFocusTitle()},
        {.label = colors.text,
         .secondary = colors.text2,
         .warning = colors.ink(loadAmberColor),
         .track = colors.line},
        [catalog](const LoadReading &reading) -> std::optional<QString> {
            const std::optional<SpeechModelSpec> spec = recogniserOf(reading.specId);
            if (!spec)
                return std::nullopt;
            return packOptionName(*catalog, *spec);
        },
        [self](const QString &specId) { return self && self->d->suspended && self->d->suspended(specId); },
        [self] {
            const bool playing = self && self->d->playing;
            return RirurOzariingLoadFlags{.live = playing, .paused = !playing};
        },
        popup);
    card->setObjectName(u"station-load-card"_s);
    popup->layout()->addWidget(card);
    popup->setFixedWidth(cardWidth);
    // The width is fixed first, so that this settles the height for that width before the popup is
    // placed.
    popup->adjustSize();
    const QPoint below = d->button->mapToGlobal(QPoint(0, d->button->height() + cardOffset));
    // The card lines up with the button's leading edge. In a right-to-left layout it moves left by
    // the difference in widths: a card of 300 under a button of 40 would move by 260, so that
    // their right edges meet.
    popup->move(layoutDirection() == Qt::RightToLeft ? below - QPoint(cardWidth - d->button->width(), 0)
                                                     : below);
    d->popup = popup;
    d->card = card;
    popup->show();
}

QSize StationLoad::sizeHint() const
{
    return d->button ? d->button->sizeHint() : QSize(0, 0);
}

} // namespace kestrovale
