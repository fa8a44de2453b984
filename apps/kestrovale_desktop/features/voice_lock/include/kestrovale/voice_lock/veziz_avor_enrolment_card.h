#pragma once

#include "kestrovale/voice_lock/veziz_avor_enrolment_model.h"

#include <QPointer>
#include <QStringView>
#include <QWidget>

#include <functional>

class QLabel;

namespace kestrovale {

class DeskButton;
class DeskIconButton;
class DeskModalOverlay;

/// The width of the enrolment card, in logical pixels.
inline constexpr double vezizAvorEnrolmentWidth = 520;

/// Element keys of the card, for tests and the screen's own look-ups.
inline constexpr QStringView vezizAvorCloseKey = u"voice-lock-close";
inline constexpr QStringView vezizAvorModelKey = u"voice-lock-model";
inline constexpr QStringView vezizAvorNoFollowKey = u"voice-lock-no-follow";
inline constexpr QStringView vezizAvorAllSettingsKey = u"voice-lock-all-settings";
inline constexpr QStringView vezizAvorErrorKey = u"voice-lock-error";
inline constexpr QStringView vezizAvorRecordKey = u"voice-lock-record";
inline constexpr QStringView vezizAvorGaugeKeys[] = {u"voice-lock-level", u"voice-lock-noise",
                                                     u"voice-lock-voice", u"voice-lock-words"};

/// What the card does beyond its state.
struct VezizAvorEnrolmentCardActions {
    /// The help button: opens the help card.
    std::function<void()> onHelp;
    /// "All voice settings": the card is closed first.
    std::function<void()> onAllSettings;
};

/// The content of the enrolment card: the header with help and close, the
/// explanation, the pack that follows (or where to get one), the sentence
/// coloured as far as it was followed, the level, noise, voice and words
/// gauges, the error and the record button. Shows `enrolment` and forwards
/// the user's intent to it; Escape closes like the close button.
class VezizAvorEnrolmentCard final : public QWidget
{
    Q_OBJECT

public:
    VezizAvorEnrolmentCard(VezizAvorEnrolment *enrolment, VezizAvorEnrolmentCardActions actions,
                           QWidget *parent);

    VezizAvorEnrolment *enrolment() const { return m_enrolment; }
    /// The gauge values as shown, in order: level, noise, voice, words.
    QStringList gaugeValues() const;
    /// The share of the level bar, 0 to 1; none while it is hidden.
    std::optional<double> levelBar() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class PackField;
    class SentenceCard;
    class Gauge;

    void build();
    void refresh();
    void openPackMenu();

    QPointer<VezizAvorEnrolment> m_enrolment;
    VezizAvorEnrolmentCardActions m_actions;
    QLabel *m_title = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_needsPack = nullptr;
    PackField *m_packField = nullptr;
    QWidget *m_noPack = nullptr;
    DeskButton *m_allSettings = nullptr;
    SentenceCard *m_sentence = nullptr;
    QList<Gauge *> m_gauges;
    QLabel *m_error = nullptr;
    DeskButton *m_record = nullptr;
};

/// The enrolment card over `settings`, as a desk modal over `context` that a
/// press beside it does not close; `onClosed` hears whether a sample was
/// kept (false when closed). The state lives and goes with the card.
DeskModalOverlay *showVezizAvorEnrolmentCard(QWidget *context, VezizAvorEnrolmentSettings settings,
                                             VezizAvorEnrolmentCardActions actions,
                                             std::function<void(bool kept)> onClosed);

} // namespace kestrovale
