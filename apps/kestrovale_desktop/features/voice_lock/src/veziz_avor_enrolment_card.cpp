/*
 * Shows the enrolment card and keeps it in step with a `VezizAvorEnrolment`, which holds the
 * phase, the pack and the take. `build` lays the widgets out once; `refresh` rewrites their texts,
 * colours and actions from the enrolment whenever that reports a change. Taps and Escape go to the
 * enrolment, and what they alter comes back through `refresh`. `showVezizAvorEnrolmentCard` puts
 * both on a modal layer, where the enrolment's `finished` signal closes the layer and so hands the
 * result to `onClosed`.
 */
#include "kestrovale/voice_lock/veziz_avor_enrolment_card.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_control.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/speech/voice_sample.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

// Orange marks the missing pack, green enough voice, red an error. All three pass through
// `colors.ink` before they are used as text colours.
constexpr QRgb orange = 0xFFFF9F0A;
constexpr QRgb green = 0xFF30D158;
constexpr QRgb red = 0xFFFF453A;
constexpr int sentenceLookMs = 220;
// Stands for "nothing measured", so that a measured zero can be told from it.
const QString noValue = u"—"_s;

/// "−12 dB" for a level or a floor: how far below full scale, in the 60 dB
/// the level spans.
QString decibelsText(const l10n::AppLocalizations &texts, double level)
{
    // A level of 0.8 gives (1.0 − 0.8) × 60 = 12, shown as −12. Full scale gives a plain 0 without
    // a sign, as does 0.995, whose 0.3 rounds to zero. The clamp holds a level below 0 at −60 and
    // one above 1 at 0.
    const int below = int(std::lround((1.0 - std::clamp(level, 0.0, 1.0)) * 60.0));
    return texts.recordMicTrimValue(below == 0 ? u"0"_s : u"−"_s + QString::number(below));
}

QString secondsText(const l10n::AppLocalizations &texts, double seconds)
{
    // One decimal, with the mark of the catalogue's locale: 3.2 in English, 3,2 in German.
    return texts.voiceFocusSeconds(QLocale(texts.localeName()).toString(seconds, 'f', 1));
}

/// The voice-lock icon in the accent on an accent-tinted rounded square.
class HeaderMark final : public QWidget
{
public:
    explicit HeaderMark(QWidget *parent) : QWidget(parent) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.accentSoft()));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // A 20 icon set in by 8 on each side fills the 36 square exactly.
        paintCardIcon(painter, u"vezizAvor"_s, QPointF(8, 8), 20, colors.accent);
    }
};

} // namespace

/// The pack that follows: the label, the pack's name and a down chevron on
/// a soft well; a tap opens the pack menu.
class VezizAvorEnrolmentCard::PackField final : public DeskControl
{
public:
    PackField(std::function<void()> onTapped, QWidget *parent)
        : DeskControl(parent), m_onTapped(std::move(onTapped))
    {
        setObjectName(vezizAvorModelKey.toString());
        setFixedHeight(38);
    }

    void show(const QString &label, const QString &name, bool enabled)
    {
        m_label = label;
        m_name = name;
        // Both follow the same flag; `isEnabled` is what the painting reads for the dimming and
        // the hover colour.
        setActive(enabled);
        setEnabled(enabled);
        // The label and name are painted, not held by child labels, so a screen reader learns them
        // from here.
        setAccessibleName(label + u": "_s + name);
        update();
    }

protected:
    void tapped(QPointF) override
    {
        if (m_onTapped)
            m_onTapped();
    }
    void interactionChanged() override { update(); }
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : DeskButton::disabledOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(isHovered() && isEnabled() ? colors.hover : colors.fill3));
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
        const QFont labelFont = cardFont(font(), 12.5);
        const QFont nameFont = cardFont(font(), 13, QFont::DemiBold);
        const double middle = height() / 2.0;
        const double labelTop = middle - QFontMetricsF(labelFont).height() / 2;
        // The label may take up to half the width; the width it really used decides where the name
        // starts.
        const double used = paintCardLine(painter, m_label, labelFont, colors.text2, QPointF(12, labelTop),
                                          width() / 2.0);
        const double nameLeft = 12 + used + 10;
        const double nameTop = middle - QFontMetricsF(nameFont).height() / 2;
        // The name's room ends 36 from the right edge, 8 before the chevron, which starts at 28. A
        // label 60 wide puts the name at 12 + 60 + 10 = 82.
        paintCardLine(painter, m_name, nameFont, colors.text, QPointF(nameLeft, nameTop),
                      width() - nameLeft - 36);
        paintCardIcon(painter, u"chevronDown"_s, QPointF(width() - 28, middle - 8), 16, colors.text2);
    }

private:
    std::function<void()> m_onTapped;
    QString m_label;
    QString m_name;
};

/// The sentence to read, word by word in the accent as far as it was
/// followed; accent-tinted with an accent border while recording.
class VezizAvorEnrolmentCard::SentenceCard final : public QWidget
{
public:
    // The two tweens carry the ground and the border from one look to the other; `paintEvent`
    // draws their current values.
    explicit SentenceCard(QWidget *parent)
        : QWidget(parent), m_ground(new ColorTween(this, sentenceLookMs)),
          m_border(new ColorTween(this, sentenceLookMs))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(18, 16, 18, 16);
        m_text = deskTextLine(this, 17, QFont::Medium);
        // Rich text lets one label give each word its own colour.
        m_text->setTextFormat(Qt::RichText);
        layout->addWidget(m_text);
    }

    QLabel *text() const { return m_text; }

    void show(const QString &sentence, std::optional<int> followed, bool recording)
    {
        const DeskColors &colors = desk(this);
        // The ground glides to its new colour, while the words below are mixed at once for the
        // colour it is heading to, not for the one showing midway.
        m_ground->setTarget(recording ? colors.accentSoft() : colors.fill3);
        // The hidden border is the accent at zero opacity, so the fade changes the opacity and
        // keeps the hue.
        m_border->setTarget(recording ? colors.accent : withOpacity(colors.accent, 0));
        // Rich text drops a colour's alpha: the translucent muted text is
        // mixed with the ground it stands on first.
        const QRgb ground = compositeOver(recording ? colors.accentSoft() : colors.fill3, colors.panel);
        QString html;
        // Counts the words up to and including the current piece, to compare with how many were
        // followed. With three one-word pieces and 2 followed, the counts 1, 2 and 3 put the first
        // two in the accent and mute the third.
        int counted = 0;
        const QStringList pieces = sentence.split(u' ', Qt::SkipEmptyParts);
        for (const QString &piece : pieces) {
            // Words are counted by `sentenceWords`, not by spaces. A piece holding several words
            // turns to the accent once its last one is followed, and a piece holding none takes
            // the colour that the count so far gives.
            counted += int(kestrovale::sentenceWords(piece).size());
            QRgb ink = colors.text;
            // No value means that nobody follows: the whole sentence stays in the plain text
            // colour. A value of 0 means following has begun without a word yet, and mutes it.
            if (followed)
                ink = counted <= *followed ? colors.ink(colors.accent) : colors.text3;
            if (!html.isEmpty())
                html += u' ';
            // Both arguments go in with one `arg` call, so a percent sign in the sentence is not
            // taken for a placeholder. Escaping keeps characters such as "<" from being read as
            // markup.
            html += u"<span style=\"color:%1\">%2</span>"_s.arg(
                QColor::fromRgba(compositeOver(ink, ground)).name(QColor::HexRgb), piece.toHtmlEscaped());
        }
        m_text->setText(html);
        // The label's name changes with the count, so a lookup needs the current number. Not
        // followed and 0 words share one name.
        m_text->setObjectName(vezizAvorSentenceKey(followed.value_or(0)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgba(m_ground->value()));
        painter.setPen(QPen(QColor::fromRgba(m_border->value()), 1.2));
        // Set in by 0.6, half of the 1.2 pen, so that the border lies wholly inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 12, 12);
    }

private:
    QLabel *m_text;
    ColorTween *m_ground;
    ColorTween *m_border;
};

/// One gauge: a small label, a value and, when given, a thin bar.
class VezizAvorEnrolmentCard::Gauge final : public QWidget
{
public:
    Gauge(const QString &key, QWidget *parent) : QWidget(parent)
    {
        setObjectName(key);
        // Columns by their stretch, whatever their values need.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(3);
        m_label = deskTextLine(this, 11.5);
        m_value = new QLabel(this);
        layout->addWidget(m_label);
        layout->addWidget(m_value);
        // Room under the value for the bar, which is painted and not part of the layout. It is
        // kept without a bar too, so the gauges stand equally high.
        layout->addSpacing(6);
    }

    QString value() const { return m_value->text(); }
    const std::optional<double> &bar() const { return m_bar; }

    void show(const QString &label, const QString &value, std::optional<double> bar,
              std::optional<QRgb> valueColor = std::nullopt)
    {
        const DeskColors &colors = desk(this);
        m_label->setText(label);
        setDeskInk(m_label, colors.text2);
        m_value->setText(value);
        // A given colour is turned into an ink first; without one the value has the plain text
        // colour.
        const TextStyle style = DeskType::mono(valueColor ? colors.ink(*valueColor) : colors.text, 14);
        m_value->setFont(style.font);
        setDeskInk(m_value, style.color);
        m_bar = bar;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.fill3));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // Without a bar the gauge is just its well and the two labels.
        if (!m_bar)
            return;
        const QRectF track(12, height() - 12, width() - 24, 4);
        painter.setBrush(QColor::fromRgba(colors.fill));
        painter.drawRoundedRect(track, 2, 2);
        QRectF filled = track;
        // At a widget width of 124 the track is 100 wide, and a bar of 0.25 fills 25 of it. The
        // clamp keeps a value outside 0 to 1 within the track.
        filled.setWidth(track.width() * std::clamp(*m_bar, 0.0, 1.0));
        painter.setBrush(QColor::fromRgba(colors.accent));
        painter.drawRoundedRect(filled, 2, 2);
    }

private:
    QLabel *m_label;
    QLabel *m_value;
    std::optional<double> m_bar;
};

VezizAvorEnrolmentCard::VezizAvorEnrolmentCard(VezizAvorEnrolment *enrolment,
                                               VezizAvorEnrolmentCardActions actions, QWidget *parent)
    : QWidget(parent), m_enrolment(enrolment), m_actions(std::move(actions))
{
    // Lets the card hold the keyboard focus, without which Escape would not reach `keyPressEvent`.
    setFocusPolicy(Qt::StrongFocus);
    // Must come before the first `refresh`, which writes to the widgets made here.
    build();
    connect(enrolment, &VezizAvorEnrolment::changed, this, &VezizAvorEnrolmentCard::refresh);
    refresh();
}

void VezizAvorEnrolmentCard::build()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 22);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new HeaderMark(this));
    m_title = deskTextLine(this, 17, QFont::DemiBold);
    m_title->setText(texts.voiceFocusTitle());
    header->addWidget(m_title, 1);
    auto *help = new DeskIconButton(
        u"help"_s,
        [this] {
            if (m_actions.onHelp)
                m_actions.onHelp();
        },
        DeskIconButtonOptions{.tooltip = texts.voiceFocusHelpBody()}, this);
    help->setObjectName(u"voice-lock-card-help"_s);
    auto *close = new DeskIconButton(
        u"close"_s,
        [this] {
            // The button asks the enrolment and does not close the layer itself; the layer goes
            // when `finished` is emitted.
            if (m_enrolment)
                m_enrolment->close();
        },
        DeskIconButtonOptions{.tooltip = texts.promptClose()}, this);
    close->setObjectName(vezizAvorCloseKey.toString());
    header->addWidget(help);
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(12);

    m_body = deskTextLine(this, 13);
    m_body->setText(texts.voiceFocusEnrollBody());
    column->addWidget(m_body);
    column->addSpacing(14);

    // The pack field and the no-pack row stand one after the other in the column; `refresh` shows
    // exactly one of them.
    m_packField = new PackField([this] { openPackMenu(); }, this);
    column->addWidget(m_packField);

    m_noPack = new QWidget(this);
    auto *noPack = new QHBoxLayout(m_noPack);
    noPack->setContentsMargins(0, 0, 0, 0);
    noPack->setSpacing(10);
    m_needsPack = deskTextLine(m_noPack, 12.5);
    m_needsPack->setObjectName(vezizAvorNoFollowKey.toString());
    m_needsPack->setText(texts.voiceFocusNeedsPack());
    noPack->addWidget(m_needsPack, 1);
    m_allSettings = new DeskButton(
        texts.readingVoiceAllSettings(),
        [this] {
            // Goes on to the settings only from the ready phase and once the enrolment agreed to
            // close, so the two are not opened over a recording. The action is read from the card
            // after `close`, so the card has to outlive that call.
            if (!m_enrolment || m_enrolment->phase() != EnrolmentPhase::ready || !m_enrolment->close())
                return;
            if (m_actions.onAllSettings)
                m_actions.onAllSettings();
        },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"gear"_s},
        m_noPack);
    m_allSettings->setObjectName(vezizAvorAllSettingsKey.toString());
    noPack->addWidget(m_allSettings, 0, Qt::AlignVCenter);
    column->addWidget(m_noPack);
    column->addSpacing(12);

    m_sentence = new SentenceCard(this);
    column->addWidget(m_sentence);
    column->addSpacing(12);

    auto *gauges = new QHBoxLayout;
    gauges->setSpacing(8);
    // The order of the keys is the order `refresh` addresses the gauges in: 0 level, 1 noise, 2
    // voice, 3 words. Reordering the keys means changing those indexes as well.
    for (const QStringView key : vezizAvorGaugeKeys) {
        auto *gauge = new Gauge(key.toString(), this);
        // The voice gauge shows what it has and what it needs: a wider column.
        gauges->addWidget(gauge, m_gauges.size() == 2 ? 4 : 3);
        // Appended after the widget is placed, because the size before it serves as the gauge's
        // index: at 2, the third gauge gets a stretch of 4 and the others 3.
        m_gauges << gauge;
    }
    column->addLayout(gauges);

    m_error = deskTextLine(this, 12.5);
    m_error->setObjectName(vezizAvorErrorKey.toString());
    // This spacing and the one after the line remain when the error is hidden, leaving 24 between
    // the gauges and the button.
    column->addSpacing(10);
    column->addWidget(m_error);
    column->addSpacing(14);

    // Made without a label or an action; `refresh` gives it both, according to the phase.
    m_record = new DeskButton(QString(), {}, DeskButtonOptions{.size = DeskButtonSize::lg, .expand = true},
                              this);
    m_record->setObjectName(vezizAvorRecordKey.toString());
    column->addWidget(m_record);
}

// Sets the whole card anew from the enrolment's state and keeps nothing from the last run, so it
// may be called at any time after `build`: on a change, on a new theme or for the first showing.
void VezizAvorEnrolmentCard::refresh()
{
    if (!m_enrolment)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskColors &colors = desk(this);
    // The inks are set here and not in `build`, so that a change of theme reaches them.
    setDeskInk(m_title, colors.text);
    setDeskInk(m_body, colors.text2);
    setDeskInk(m_needsPack, colors.ink(orange));
    setDeskInk(m_error, colors.ink(red));
    const VezizAvorEnrolment &state = *m_enrolment;
    const EnrolmentPhase phase = state.phase();
    const bool ready = phase == EnrolmentPhase::ready;
    const bool recording = phase == EnrolmentPhase::recording;
    const std::optional<SpeechModelSpec> &pack = state.chosenPack();

    m_packField->setVisible(pack.has_value());
    m_noPack->setVisible(!pack);
    if (pack)
        m_packField->show(texts.vezizAvorModelLabel(), packOptionName(texts, *pack), ready);
    // The same condition that the button's action checks.
    m_allSettings->setDisabledState(!ready);

    // Words are coloured only with a pack chosen and the following under way; otherwise the
    // sentence is shown plain, not muted.
    const bool colouring = pack && state.following();
    m_sentence->show(texts.voiceFocusPangram(),
                     colouring ? std::optional<int>(state.followed()) : std::nullopt, recording);

    const VoiceSampleTake &take = state.take();
    // Tells a take that has begun from none at all: with chunks but no voice yet the gauge reads
    // zero seconds, without chunks a dash.
    const bool hasChunks = !take.chunks().isEmpty();
    // The level means something only while sound comes in, so it and its bar go when recording
    // ends. The other gauges read the take and can keep their values after that.
    if (recording)
        m_gauges[0]->show(texts.voiceFocusMeterLevel(), decibelsText(texts, state.level()), state.level());
    else
        m_gauges[0]->show(texts.voiceFocusMeterLevel(), noValue, std::nullopt);
    const std::optional<double> floor = take.floor();
    m_gauges[1]->show(texts.voiceFocusMeterNoise(), floor ? decibelsText(texts, *floor) : noValue,
                      std::nullopt);
    if (hasChunks) {
        // The count is in milliseconds: 3200 gives 3.2 seconds. The comparison uses this exact
        // value, not the one rounded to a decimal for display.
        const double voiced = double(take.voiced().count()) / 1000.0;
        const bool enoughVoice = voiced >= VezizAvorEnrolment::neededVoiceSeconds;
        m_gauges[2]->show(texts.voiceFocusMeterVoice(),
                          secondsText(texts, voiced) + u" / "_s
                              + secondsText(texts, VezizAvorEnrolment::neededVoiceSeconds),
                          std::nullopt, enoughVoice ? std::optional<QRgb>(green) : std::nullopt);
    } else {
        m_gauges[2]->show(texts.voiceFocusMeterVoice(), noValue, std::nullopt);
    }
    // Needs a pack as well as sound, since without a pack nothing can follow the words.
    if (pack && hasChunks)
        m_gauges[3]->show(texts.voiceFocusMeterWords(),
                          QString::number(state.followed()) + u" / "_s
                              + QString::number(state.sentenceWords().size()),
                          std::nullopt);
    else
        m_gauges[3]->show(texts.voiceFocusMeterWords(), noValue, std::nullopt);

    QString error;
    if (const std::optional<EnrolmentError> &failure = state.error()) {
        // Each listed error has its own text. There is no default branch: a value added to the
        // enum without a case here would leave the text empty and the line hidden.
        switch (*failure) {
        case EnrolmentError::permission:
            error = texts.voiceWhyPermission();
            break;
        case EnrolmentError::microphoneFailed:
            error = texts.voiceWhyMicFailed();
            break;
        case EnrolmentError::tooShort:
            error = texts.voiceFocusEnrollTooShort();
            break;
        case EnrolmentError::saveFailed:
            error = texts.voiceFocusEnrollSaveFailed();
            break;
        }
    }
    m_error->setText(error);
    // Hidden when empty, so that it takes no height.
    m_error->setVisible(!error.isEmpty());

    // One button does both jobs, and its label, kind, icon and action must change together.
    // Stopping is possible throughout the recording.
    if (recording) {
        m_record->setLabel(texts.recordStop());
        m_record->setKind(DeskButtonKind::gray);
        m_record->setIcon(u"stop"_s);
        m_record->setDisabledState(false);
        // Holds the enrolment's pointer and not the card, and checks it when pressed. `stop` gives
        // a task that nobody here waits for, so it is detached, with a label of its own.
        m_record->setOnPressed([enrolment = m_enrolment] {
            if (enrolment)
                detach(enrolment->stop(), u"VezizAvor: stopping"_s);
        });
    } else {
        m_record->setLabel(texts.recordStart());
        m_record->setKind(DeskButtonKind::filled);
        m_record->setIcon(u"record"_s);
        // In a phase that is neither ready nor recording the button reads as start but cannot be
        // pressed.
        m_record->setDisabledState(!ready);
        m_record->setOnPressed([enrolment = m_enrolment] {
            if (enrolment)
                detach(enrolment->start(), u"VezizAvor: starting"_s);
        });
    }
}

void VezizAvorEnrolmentCard::openPackMenu()
{
    // The phase is checked here too, apart from the field being disabled, because the pack may be
    // changed only while ready.
    if (!m_enrolment || m_enrolment->phase() != EnrolmentPhase::ready)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const std::optional<SpeechModelSpec> &chosen = m_enrolment->chosenPack();
    QList<DeskMenuAction> actions;
    for (const SpeechModelSpec &pack : m_enrolment->candidates()) {
        // Packs are compared by their id, and a check mark shows the chosen one. With nothing
        // chosen each entry has the waveform.
        const bool isChosen = chosen && chosen->id == pack.id;
        // Each action holds its own copy of the pack, so it does not lean on the candidate list
        // when it is picked.
        actions << DeskMenuAction{.icon = isChosen ? u"check"_s : u"waveform"_s,
                                  .label = packOptionName(texts, pack),
                                  .onSelected = [enrolment = m_enrolment, pack] {
                                      if (enrolment)
                                          enrolment->choosePack(pack);
                                  }};
    }
    showDeskMenu(actions, m_packField);
}

// The shown texts in the order of the gauge keys, dashes included.
QStringList VezizAvorEnrolmentCard::gaugeValues() const
{
    QStringList values;
    for (const Gauge *gauge : m_gauges)
        values << gauge->value();
    return values;
}

std::optional<double> VezizAvorEnrolmentCard::levelBar() const
{
    // None unless recording, as `refresh` gives the level gauge a bar in that phase alone.
    return m_gauges[0]->bar();
}

void VezizAvorEnrolmentCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_enrolment)
            m_enrolment->close();
        // Accepted even when the enrolment did not close, so that the key goes no further up to
        // the layer. Other keys take the usual way through `QWidget`.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VezizAvorEnrolmentCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Moving into the modal's frame passes through a window of no palette.
    const bool placed = DeskThemeScope::of(this) && l10n::AppLocalizations::of(this);
    // The colours are worked out in `refresh`, so a new palette or style has to run it again. It
    // needs both a theme and a catalogue, and the event is passed over while either cannot be
    // found.
    if (placed && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        refresh();
}

DeskModalOverlay *showVezizAvorEnrolmentCard(QWidget *context, VezizAvorEnrolmentSettings settings,
                                             VezizAvorEnrolmentCardActions actions,
                                             std::function<void(bool kept)> onClosed)
{
    // The builder refers to this function's arguments and moves them out, so it has to run once,
    // before `showDeskModal` returns.
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [&](const DeskModalRoute<bool> &route) -> QWidget * {
            // Under the layer from the start, so that the card finds its
            // window's palette and texts while it is built.
            auto *content = new QWidget(route.overlay());
            // A child of the content, so the enrolment goes when the layer's content does,
            // together with the card that shows it.
            auto *enrolment = new VezizAvorEnrolment(std::move(settings), content);
            // The one way the result leaves: `finished` closes the route with it, and the closing
            // callback below passes it to `onClosed`.
            QObject::connect(enrolment, &VezizAvorEnrolment::finished, content,
                             [route](bool kept) { route.close(kept); });
            auto *card = new VezizAvorEnrolmentCard(enrolment, std::move(actions), content);
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(card);
            content->setFixedWidth(int(vezizAvorEnrolmentWidth));
            return new DeskModalCard(content, vezizAvorEnrolmentWidth);
        },
        [onClosed = std::move(onClosed)](std::optional<bool> kept) {
            // A layer closed without a result counts as no sample kept.
            if (onClosed)
                onClosed(kept.value_or(false));
        },
        DeskModalOptions{.barrierDismissible = false});
    // Escape reaches the card, not the layer.
    if (auto *card = overlay->findChild<VezizAvorEnrolmentCard *>())
        card->setFocus(Qt::PopupFocusReason);
    return overlay;
}

} // namespace kestrovale
