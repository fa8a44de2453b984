/*
 * Shows the language being followed as a short code with a status icon, and runs a callback when
 * tapped. A state value is computed from the session and compared with the one on display; only a
 * difference touches the label, icon, tooltip and size. Signals from the session and from the
 * speech model manager lead to the same refresh. The tooltip and accessible name are set in
 * changeEvent, which refresh and the constructor call directly so that the wording is made in one
 * place.
 */
#include "kestrovale/prompter_screen/reading_controls/reading_voice_chip.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/native_language_names.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/speech_model_spec.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr double iconOpacity = 0.8;
constexpr double capsuleOpacity = 0.12;
constexpr int sideInset = 14;
constexpr int iconGap = 7;
constexpr double iconSize = 17;
constexpr double iconStroke = 1.7;

} // namespace

ReadingVoiceChipState readingVoiceChipStateOf(const PrompterSession &session)
{
    ReadingVoiceChipState state;
    // Looks one past the session's position; where no language is known there, the listening
    // language stands in.
    const std::optional<QString> language = session.voice().languageAt(session.position() + 1);
    state.language = baseLanguageOf(language.value_or(session.voice().listeningLanguage())).toLower();
    // The warning comes before any look at the model, so a foreign or uncovered language shows it
    // even when a model is installed.
    if (session.voice().readingForeignLanguage() || !session.voice().covered()) {
        state.icon = QStringLiteral("warn");
        state.iconColor = ReadingVoiceChip::warningColor;
        return state;
    }
    const SpeechModelManager *manager = session.voice().speechModels();
    const std::optional<SpeechModelSpec> model = session.voice().model();
    // With no manager or no model the result is false, and the chip shows the download icon.
    const bool installed = manager && model && manager->isInstalled(*model);
    state.icon = installed ? QStringLiteral("waveform") : QStringLiteral("download");
    state.iconColor = withOpacity(white, iconOpacity);
    return state;
}

struct ReadingVoiceChip::Private {
    // Becomes null when the session is destroyed, which refresh checks before reading from it.
    QPointer<PrompterSession> session;
    std::function<void()> onTap;
    ReadingVoiceChipState state;
    QLabel *code = nullptr;
    DeskIcon *icon = nullptr;
    bool pressed = false;
};

ReadingVoiceChip::ReadingVoiceChip(PrompterSession *session, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->session = session;
    d->onTap = std::move(onTap);
    setObjectName(QStringLiteral("reading-voice"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(sideInset, 0, sideInset, 0);
    row->setSpacing(iconGap);
    d->code = new QLabel(this);
    QFont codeFont = d->code->font();
    codeFont.setPointSizeF(15);
    codeFont.setWeight(QFont::Bold);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    d->code->setFont(codeFont);
    d->code->setTextFormat(Qt::PlainText);
    QPalette palette = d->code->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(white));
    d->code->setPalette(palette);
    // Label and icon let the mouse through, so that a press on either reaches the chip's own
    // handlers.
    d->code->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(d->code, 0, Qt::AlignVCenter);
    d->icon = new DeskIcon({.name = QStringLiteral("waveform"), .size = iconSize, .stroke = iconStroke},
                           this);
    d->icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(d->icon, 0, Qt::AlignVCenter);

    const auto refresh = [this] {
        if (!d->session)
            return;
        const ReadingVoiceChipState next = readingVoiceChipStateOf(*d->session);
        // The session may report changes that leave the chip as it is; stopping here avoids a new
        // layout for each of them.
        if (next == d->state)
            return;
        // Must be stored before the calls below, since codeText and changeEvent read the language
        // from it.
        d->state = next;
        d->code->setText(codeText());
        d->icon->setName(d->state.icon);
        d->icon->setColor(d->state.iconColor);
        // Language names can change with the window's language.
        QEvent relabel(QEvent::LanguageChange);
        changeEvent(&relabel);
        updateGeometry();
    };
    if (session) {
        connect(session, &PrompterSession::changed, this, refresh);
        // A model can be installed or removed while the session stays unchanged, so the manager is
        // listened to as well.
        if (SpeechModelManager *manager = session->voice().speechModels())
            connect(manager, &SpeechModelManager::changes, this, refresh);
        d->state = readingVoiceChipStateOf(*session);
        d->code->setText(codeText());
        d->icon->setName(d->state.icon);
        d->icon->setColor(d->state.iconColor);
    }
    // Also runs without a session, so the tooltip is set even when the state is still the default
    // one.
    QEvent relabel(QEvent::LanguageChange);
    changeEvent(&relabel);
}

ReadingVoiceChip::~ReadingVoiceChip() = default;

const ReadingVoiceChipState &ReadingVoiceChip::state() const
{
    return d->state;
}

QString ReadingVoiceChip::codeText() const
{
    return d->state.language.toUpper();
}

// Width and height are raised to the minimum side separately, so a short code still gives a full
// touch target and a long one can widen the chip.
QSize ReadingVoiceChip::sizeHint() const
{
    const QSize natural = layout()->sizeHint();
    return natural.expandedTo({minimumSide, minimumSide});
}

QSize ReadingVoiceChip::minimumSizeHint() const
{
    return sizeHint();
}

void ReadingVoiceChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(withOpacity(white, capsuleOpacity)));
    const QRectF box(rect());
    // Half the height as radius makes both ends round at any height.
    painter.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
}

void ReadingVoiceChip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    d->pressed = true;
    event->accept();
}

void ReadingVoiceChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // A tap needs the press to have begun on the chip and the release to fall inside it. The
    // exchange stands on the left so that the flag is cleared even when the release is outside.
    const bool tapped = std::exchange(d->pressed, false) && rect().contains(event->position().toPoint());
    event->accept();
    // Called last, when the press is already cleared and the event accepted, so the callback finds
    // the chip settled.
    if (tapped && d->onTap)
        d->onTap();
}

void ReadingVoiceChip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // "Voice tracking" in the window's language, and the language by its own name.
        const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(this);
        // Without a scope the tooltip is empty. A language with no known native name falls back to
        // its code in capitals, such as DE for de.
        const QString title = scope ? scope->localizations().readingRirurOzariing() : QString();
        const QString name = nativeLanguageName(d->state.language).value_or(codeText());
        setToolTip(title);
        setAccessibleName(title + u": " + name);
    }
    // The base class receives the event in every case, including the ones made by hand above.
    QWidget::changeEvent(event);
}

} // namespace kestrovale
