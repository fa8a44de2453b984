/*
 * Builds the measurement card from two stacked parts: a scrolling column of words with an optional
 * policy link, and an answer bar below it that does not scroll. The words and the answers each
 * come from a small local table, so the order of rows there is the order on screen. A press passes
 * true or false to the callback given to the constructor; closing the card is left to that
 * callback. Parts carry object names for part() to look up.
 */
#include "kestrovale/consent_ask/measurement_ask_card.h"

#include "answer_bar.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int sideInset = 24;

// Names a label and hands it back, so that it can be made, named and added in one expression.
QLabel *keyed(QLabel *label, const QString &key)
{
    label->setObjectName(key);
    return label;
}

} // namespace

// Either callback may be empty. Without openPolicy the link is left out; without onAnswer both
// buttons still show, but a press does nothing. The context supplies the colours and texts as well
// as the parent.
MeasurementAskCard::MeasurementAskCard(std::function<void(bool measuring)> onAnswer,
                                       std::function<void()> openPolicy, QWidget *context)
    : QWidget(context)
{
    setObjectName(u"measurement.ask"_s);
    const DeskColors &colors = desk(context);
    const l10n::AppLocalizations &texts = l10n::l10n(context);

    // The words scroll on the card's own panel; the answers stay below them.
    auto *words = new QWidget;
    words->setObjectName(u"measurement.ask.words"_s);
    words->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(words);
    column->setContentsMargins(sideInset, 22, sideInset, 20);
    column->setSpacing(0);
    column->addWidget(keyed(deskTextLine(texts.measurementAskTitle(), 20, QFont::Bold, colors.text, words),
                            u"measurement.ask.title"_s));
    column->addSpacing(12);
    column->addWidget(keyed(deskTextLine(texts.measurementAskLead(), 13.5, QFont::Normal, colors.text, words),
                            u"measurement.ask.lead"_s));
    // A new paragraph needs just a row here: the loop gives it the common style and the gap of 10
    // above it.
    const struct {
        QString text;
        QString key;
    } paragraphs[] = {
        {texts.measurementBody(), u"measurement.ask.body"_s},
        {texts.measurementNever(), u"measurement.ask.never"_s},
        {texts.measurementIdentity(), u"measurement.ask.identity"_s},
        {texts.measurementProcessor(), u"measurement.ask.processor"_s},
        {texts.measurementLater(), u"measurement.ask.later"_s},
    };
    for (const auto &paragraph : paragraphs) {
        column->addSpacing(10);
        column->addWidget(keyed(deskTextLine(paragraph.text, 12.5, QFont::Normal, colors.text2, words),
                                paragraph.key));
    }
    // The gap of 8 is added together with the link, so nothing is left blank when there is no page
    // to open.
    if (openPolicy) {
        column->addSpacing(8);
        auto *policy = new DeskButton(texts.measurementPolicy(), std::move(openPolicy),
                                      DeskButtonOptions{.kind = DeskButtonKind::ghost,
                                                        .size = DeskButtonSize::sm,
                                                        .icon = u"arrowUpRight"_s},
                                      words);
        policy->setObjectName(u"measurement.ask.policy"_s);
        column->addWidget(policy, 0, Qt::AlignLeft);
    }
    // Takes up spare height when the panel is taller than the words, which keeps the paragraphs at
    // the top instead of spreading them out.
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"measurement.ask.scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The words follow the width of the viewport and become taller than it when their content
    // needs more, which is when scrolling starts. Without this they would keep a size of their own
    // whatever the card's width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The words were made without a parent; from here on the scroll area owns them. Their layout
    // has to be in place before this call, as it is here.
    scroll->setWidget(words);
    scroll->viewport()->setAutoFillBackground(false);

    auto *bar = new AnswerBar(this);
    bar->setObjectName(u"measurement.ask.footer"_s);
    auto *barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(sideInset, 14, sideInset, 16);
    auto *buttons = new EndAlignedWrapLayout(10, 8);
    barColumn->addLayout(buttons);
    // The callback is moved in here, so the parameter must not be used below. Each press handler
    // then holds its own copy together with the value it reports, and can outlive this
    // constructor.
    const auto answer = [onAnswer = std::move(onAnswer)](bool measuring) {
        return [onAnswer, measuring] {
            if (onAnswer)
                onAnswer(measuring);
        };
    };
    // The bool in a row is what its button reports, so label, key and value have to be changed
    // together.
    const struct {
        QString label;
        QString key;
        DeskButtonKind kind;
        bool measuring;
    } answers[] = {
        {texts.measurementDecline(), u"measurement.ask.decline"_s, DeskButtonKind::gray, false},
        {texts.measurementAccept(), u"measurement.ask.accept"_s, DeskButtonKind::filled, true},
    };
    for (const auto &row : answers) {
        auto *button = new DeskButton(row.label, answer(row.measuring),
                                      DeskButtonOptions{.kind = row.kind, .size = DeskButtonSize::md}, bar);
        button->setObjectName(row.key);
        buttons->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch gives spare height to the words, while the bar keeps the height it asks for. On
    // a low card it is therefore the words that shrink and scroll, and the answers stay in view.
    layout->addWidget(scroll, 1);
    layout->addWidget(bar);
}

// Looks through all levels below the card, including inside the scroll area; null when no widget
// has that name, as for the policy link on a card made without one.
QWidget *MeasurementAskCard::part(QStringView key) const
{
    return findChild<QWidget *>(key.toString());
}

} // namespace kestrovale
