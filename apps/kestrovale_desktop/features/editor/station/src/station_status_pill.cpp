/*
 * Shows the state of the read as a coloured capsule, followed by a microphone, a line of details
 * and, when there is a tracker, the voice load. The constructor builds the fixed parts, observes
 * the signal and refreshes once; from then on each notice from the signal runs refresh(). That
 * takes one snapshot of the read and derives the state, the details and the load's playing flag
 * from it, so the parts agree with each other.
 */
#include "kestrovale/editor_station/station_status_pill.h"

#include "station_elided_text.h"
#include "station_read.h"

#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_station/station_keys.h"
#include "kestrovale/editor_station/station_load.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb onAirRed = 0xFFFF453A;
constexpr QRgb pausedAmber = 0xFFFF9F0A;
constexpr double outlineWidth = 1.5;

constexpr double dragStroke = 3.4;

/// The state's capsule: filled in its colour with white ink, or a
/// transparent capsule with a border and ink in the colour.
class PillCapsule : public QWidget
{
public:
    explicit PillCapsule(QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 4, 11, 4);
        row->setSpacing(5);
        m_glyph = new DeskIcon(u"dot"_s, 12, this);
        m_text = new StationElidedText(12.5, QFont::DemiBold, this);
        row->addWidget(m_glyph, 0, Qt::AlignVCenter);
        row->addWidget(m_text, 0, Qt::AlignVCenter);
    }

    // This overload hides QWidget::show(), so the capsule's visibility has to be changed through
    // setVisible() or a qualified call.
    void show(const QString &glyph, const QString &text, QRgb color, bool filled)
    {
        m_glyph->setName(glyph);
        // At 12 px the drag handle's dots would be under a pixel wide.
        m_glyph->setStroke(glyph == u"drag" ? dragStroke : DeskIconSpec().stroke);
        // A filled capsule carries white ink on its colour; an outlined one has no ground, so the
        // colour itself is the ink.
        const QRgb ink = filled ? 0xFFFFFFFF : color;
        m_glyph->setColor(ink);
        m_text->setText(text);
        m_text->setInk(ink);
        m_color = color;
        m_filled = filled;
        update();
    }
    QString text() const { return m_text->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the outline, 0.75 px on each side, because the 1.5 px stroke is centred on
        // its path and would otherwise be clipped at the edges.
        const QRectF box = QRectF(rect()).adjusted(outlineWidth / 2, outlineWidth / 2, -outlineWidth / 2,
                                                   -outlineWidth / 2);
        // Half the height as radius makes the ends full half circles at whatever height the font
        // gives.
        const double radius = box.height() / 2;
        if (m_filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(m_color));
        } else {
            painter.setPen(QPen(QColor::fromRgba(m_color), outlineWidth));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    DeskIcon *m_glyph;
    StationElidedText *m_text;
    QRgb m_color = 0;
    bool m_filled = false;
};

} // namespace

struct StationStatusPill::Private {
    // Guarded, because the pill does not own the signal. Once the signal is gone, a refresh reads
    // the default state.
    QPointer<LiveReadingSignal> signal;
    std::function<QString()> listens;
    // Asked again on each refresh, since the tracker may appear, change or go while the pill
    // lives.
    std::function<RirurOzariingLoad *()> voiceLoad;
    ScopedConnection listening;
    StationPillState state = StationPillState::ready;
    StationPillDetails details;
    PillCapsule *capsule = nullptr;
    DeskIcon *mic = nullptr;
    StationElidedText *detailsText = nullptr;
    QHBoxLayout *row = nullptr;
    // The tracker that the load widget was last built for. It is kept just to compare addresses
    // and is not read through.
    RirurOzariingLoad *loadTracker = nullptr;
    // Guarded, so it turns null by itself when refresh() deletes the widget.
    QPointer<StationLoad> load;
};

StationStatusPill::StationStatusPill(LiveReadingSignal *signal, std::function<QString()> listens,
                                     std::function<RirurOzariingLoad *()> voiceLoad, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(stationPillKey.toString());
    d->signal = signal;
    d->listens = std::move(listens);
    d->voiceLoad = std::move(voiceLoad);

    d->row = new QHBoxLayout(this);
    d->row->setContentsMargins(0, 0, 0, 0);
    // The gaps are layout items of their own, so they stay when the microphone is hidden: the
    // details then start 8 + 4 = 12 px after the capsule.
    d->row->setSpacing(0);
    d->capsule = new PillCapsule(this);
    d->row->addWidget(d->capsule, 0, Qt::AlignVCenter);
    d->row->addSpacing(8);
    d->mic = new DeskIcon(u"mic"_s, 13, this);
    d->row->addWidget(d->mic, 0, Qt::AlignVCenter);
    d->row->addSpacing(4);
    d->detailsText = new StationElidedText(12.5, QFont::Normal, this);
    // Of the parts added here, this one alone stretches, so the details take the spare width and
    // are the part cut when room runs short.
    d->row->addWidget(d->detailsText, 1, Qt::AlignVCenter);
    // The details and the load are read with the state, not on their own.
    for (QWidget *part : {static_cast<QWidget *>(d->capsule), static_cast<QWidget *>(d->mic),
                          static_cast<QWidget *>(d->detailsText)})
        part->setAccessibleName(QString());

    // Without a signal nothing is observed, and the refresh below still fills the pill once from
    // the defaults.
    if (signal)
        d->listening = signal->observe([this] { refresh(); });
    refresh();
}

StationStatusPill::~StationStatusPill() = default;

StationPillState StationStatusPill::state() const
{
    return d->state;
}

QString StationStatusPill::stateText() const
{
    return d->capsule->text();
}

QString StationStatusPill::detailsText() const
{
    // The whole text, even when the widget shows it cut. Two items "A" and "B" give "A · B", and
    // no items give an empty string.
    return d->details.items.join(u" · "_s);
}

bool StationStatusPill::showsMic() const
{
    return d->details.listening;
}

StationLoad *StationStatusPill::load() const
{
    return d->load.data();
}

void StationStatusPill::refresh()
{
    const StationReadState read = stationReadOf(d->signal.data());
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // The state is settled before the capsule is drawn, so state() and stateText() agree after
    // each refresh.
    d->state = stationPillStateOf(read);
    switch (d->state) {
    case StationPillState::lead:
        d->capsule->show(u"drag"_s, texts.editorLead(), colors.accent, true);
        break;
    case StationPillState::onAir:
        d->capsule->show(u"dot"_s, texts.showOnAir(), onAirRed, true);
        break;
    case StationPillState::paused:
        d->capsule->show(u"pause"_s, texts.statusPaused(), pausedAmber, false);
        break;
    case StationPillState::ready:
        d->capsule->show(u"dot"_s, texts.statusReady(), colors.accent, false);
        break;
    }
    // This has to come before detailsText() and the accessible name below, which both read the
    // stored details.
    d->details = stationPillDetailsOf(read, d->listens);
    d->mic->setVisible(d->details.listening);
    d->mic->setColor(colors.text2);
    d->detailsText->setVisible(!d->details.items.isEmpty());
    d->detailsText->setText(detailsText());
    d->detailsText->setInk(colors.text2);
    // The pill is announced as one label made of state and details. The capsule's text is read
    // back here, so the capsule must already show the new state.
    setAccessibleName(stationPillLabel(d->capsule->text(), d->details));

    RirurOzariingLoad *tracker = d->voiceLoad ? d->voiceLoad() : nullptr;
    // The load widget is remade just when the tracker itself changes. With the same tracker it is
    // kept, and with it a card that may be open; otherwise the old widget goes first, and a null
    // tracker leaves none.
    if (tracker != d->loadTracker) {
        delete d->load.data();
        d->loadTracker = tracker;
        if (tracker) {
            // The empty function means that no pack is reported as suspended; StationLoad checks
            // for it before calling. The playing state goes in here, so a new widget needs no
            // setPlaying().
            d->load = new StationLoad(tracker, read.playing, {}, this);
            d->row->addWidget(d->load, 0, Qt::AlignVCenter);
        }
    } else if (d->load) {
        d->load->setPlaying(read.playing);
    }
}

} // namespace kestrovale
