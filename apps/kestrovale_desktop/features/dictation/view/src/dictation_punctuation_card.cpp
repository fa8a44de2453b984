/*
 * Shows a card for a punctuation pack with a message and, depending on the pack's state, a
 * download button, a failure text or a progress bar with a stop button. The body is not updated
 * piece by piece: the manager's change signal makes rebuild() read the state again and build a new
 * one. The buttons call the manager and leave the card's look to the next rebuild. The accessors
 * search the current body, so they hold no pointers that a rebuild could leave dangling.
 */
#include "kestrovale/dictation_view/dictation_punctuation_card.h"

#include "kestrovale/desk/components/desk_ink_label.h"
#include "dictation_language_name.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/dictation_view/dictation_pack_reading.h"
#include "kestrovale/dictation_view/dictation_progress_bar.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr QRgb failureOrange = 0xFFFF9F0A;
constexpr double cardRadius = 12;

// Finds a part by its object name, and gives null when there is no body or the last rebuild left
// that part out. The keys passed in have to match the names set in rebuild().
template <typename T>
T *partOf(QWidget *body, QStringView key)
{
    return body ? body->findChild<T *>(key.toString()) : nullptr;
}

} // namespace

DictationPunctuationCard::DictationPunctuationCard(DictationPunctuationCardSettings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(u"dictation-punctuation-card"_s);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(12, 10, 10, 10);
    // Without a manager there is no signal to follow, and the body built below is made from a
    // default reading.
    if (m_settings.models)
        connect(m_settings.models, &SpeechModelManager::changes, this, &DictationPunctuationCard::rebuild);
    rebuild();
}

void DictationPunctuationCard::rebuild()
{
    if (m_body) {
        // A tap on one of its buttons may be what changed the pack's state:
        // the old body goes once that tap has returned.
        QWidget *old = std::exchange(m_body, nullptr);
        // Hidden before it loses its parent, since a widget without one counts as a window of its
        // own. Leaving the parent also takes it out of the layout and out of reach of the
        // accessors, though it is deleted only later.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DictationPackReading reading = m_settings.models
        ? readDictationPack(*m_settings.models, m_settings.pack)
        : DictationPackReading{};

    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto *icon = new DeskIcon(reading.progress ? u"download"_s : u"info"_s, 18, m_body);
    icon->setObjectName(u"dictation-punctuation-icon"_s);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *words = new QVBoxLayout;
    words->setSpacing(6);
    // This flag comes from the settings, not from the reading: it picks the wording here and drops
    // the close button below, while progress decides between the download and stop buttons.
    const QString message = m_settings.downloading
        ? texts.packNeededDownloading(dictationLanguageName(m_settings.language))
        : texts.dictationPunctuationPack(packOptionName(texts, m_settings.pack));
    auto *sentence = new DeskInkLabel(
        message, 13, QFont::Normal, [](const DeskColors &c) { return c.text; }, m_body);
    sentence->setObjectName(u"dictation-punctuation-message"_s);
    sentence->setWordWrap(true);
    words->addWidget(sentence);
    // A failure still on record is held back while progress is reported, so the card does not show
    // an error beside a running download.
    if (reading.failure && !reading.progress) {
        auto *failure = new DeskInkLabel(
            deskPackFailure(texts, *reading.failure), 12, QFont::Medium,
            [](const DeskColors &c) { return c.ink(failureOrange); }, m_body);
        failure->setObjectName(u"dictation-punctuation-failure"_s);
        failure->setWordWrap(true);
        words->addWidget(failure);
    }
    if (reading.progress) {
        words->addWidget(new DictationProgressBar(*reading.progress, m_body));
        auto *percent = new DeskInkLabel(
            texts.preparingPercent(dictationPercent(*reading.progress)), 12, QFont::Normal,
            [](const DeskColors &c) { return c.text2; }, m_body);
        percent->setObjectName(u"dictation-punctuation-percent"_s);
        words->addWidget(percent);
    }
    row->addLayout(words, 1);

    if (!reading.progress) {
        // After a failure the short label is used; otherwise the label carries the pack's size in
        // megabytes, or 0 when there is no manager to ask.
        const QString label = reading.failure
            ? texts.packNeededDownloadShort()
            : texts.packNeededDownload(m_settings.models ? m_settings.models->displaySizeMb(m_settings.pack)
                                                         : 0);
        auto *download = new DeskButton(
            label, [this] { startDownload(); },
            {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm, .icon = u"download"_s}, m_body);
        download->setObjectName(u"dictation-punctuation-download"_s);
        row->addWidget(download, 0, Qt::AlignVCenter);
        if (!m_settings.downloading) {
            auto *close = new DeskIconButton(u"close"_s, m_settings.onClose, {.tooltip = texts.closeLabel()},
                                             m_body);
            close->setObjectName(u"dictation-punctuation-close"_s);
            row->addWidget(close, 0, Qt::AlignVCenter);
        }
    } else {
        SpeechModelManager *models = m_settings.models;
        const SpeechModelSpec pack = m_settings.pack;
        // The callback holds its own copies of the manager pointer and the pack, so it does not
        // reach back into the card. It pauses the download, although the tooltip reads as cancel.
        auto *stop = new DeskIconButton(
            u"close"_s, [models, pack] { models->pause(pack); }, {.tooltip = texts.cancel()}, m_body);
        stop->setObjectName(u"dictation-punctuation-stop"_s);
        row->addWidget(stop, 0, Qt::AlignVCenter);
    }
    // A child created under a parent that is already on screen starts out hidden, which is the
    // case for bodies made by later rebuilds.
    m_body->show();
}

// Runs from the download button, both for a first attempt and for another one after a failure.
// Without a manager it does nothing.
void DictationPunctuationCard::startDownload()
{
    SpeechModelManager *models = m_settings.models;
    if (!models)
        return;
    // The recorded failure is cleared before the download is requested, so the new attempt does
    // not begin with the old error.
    if (std::holds_alternative<ModelFailed>(models->stateOf(m_settings.pack)))
        models->clearFailure(m_settings.pack);
    // The download is handed off and its outcome is not looked at here; the card follows it
    // through the change signal connected in the constructor.
    detach(models->download(m_settings.pack, m_settings.language), u"downloading a punctuation pack"_s);
}

DeskButton *DictationPunctuationCard::downloadButton() const
{
    return partOf<DeskButton>(m_body, u"dictation-punctuation-download");
}

DeskIconButton *DictationPunctuationCard::closeButton() const
{
    return partOf<DeskIconButton>(m_body, u"dictation-punctuation-close");
}

DeskIconButton *DictationPunctuationCard::stopButton() const
{
    return partOf<DeskIconButton>(m_body, u"dictation-punctuation-stop");
}

DictationProgressBar *DictationPunctuationCard::progressBar() const
{
    // The bar has no object name and is found by its type, which works as long as the body holds
    // just one.
    return m_body ? m_body->findChild<DictationProgressBar *>() : nullptr;
}

QString DictationPunctuationCard::message() const
{
    const auto *label = partOf<QLabel>(m_body, u"dictation-punctuation-message");
    return label ? label->text() : QString();
}

// Empty when no failure label was built, which includes a failure held back because progress is
// being reported.
QString DictationPunctuationCard::failureText() const
{
    const auto *label = partOf<QLabel>(m_body, u"dictation-punctuation-failure");
    return label ? label->text() : QString();
}

QString DictationPunctuationCard::percentText() const
{
    const auto *label = partOf<QLabel>(m_body, u"dictation-punctuation-percent");
    return label ? label->text() : QString();
}

QString DictationPunctuationCard::iconName() const
{
    const auto *icon = partOf<DeskIcon>(m_body, u"dictation-punctuation-icon");
    return icon ? icon->name() : QString();
}

void DictationPunctuationCard::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    // Coloured at each paint, so the icon takes the same current palette as the card's border and
    // fill.
    if (auto *icon = partOf<DeskIcon>(m_body, u"dictation-punctuation-icon"))
        icon->setColor(colors.text2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), 1));
    painter.setBrush(QColor::fromRgba(colors.fill3));
    // A line one pixel wide is centred on its path, so the half-pixel inset makes it cover whole
    // pixels: a card 200 wide is outlined from 0.5 to 199.5, and no part of the line falls outside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
}

} // namespace kestrovale
