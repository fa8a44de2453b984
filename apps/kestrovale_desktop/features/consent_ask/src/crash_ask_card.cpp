/*
 * Builds the crash card in one of two forms from the same title, words and policy link. The
 * consent form ends in a decline and an accept button that report a bool; the report form adds a
 * close button and ends in three answers that report a CrashAnswer. The card keeps no answer and
 * does not close itself: a press just calls the matching callback in Actions, and the caller's
 * closure does the rest. Widgets are named by string keys, through which part() finds them later.
 */
#include "kestrovale/consent_ask/crash_ask_card.h"

#include "answer_bar.h"
#include "policy_opener.h"
#include "three_answers.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int sideInset = 24;

// The button is made without a parent. ThreeAnswers takes it over in the report form; in the
// consent form it gets its parent when the wrap layout holding it is added to the bar's column.
DeskButton *answerButton(const QString &label, const QString &key, DeskButtonOptions options,
                         std::function<void()> pressed)
{
    auto *button = new DeskButton(label, std::move(pressed), options);
    button->setObjectName(key);
    return button;
}

} // namespace

// Without a site address this is empty, policyOpener then returns no action, and the card leaves
// its link out.
std::optional<QUrl> crashPolicyUri()
{
    return privacyPageSection(u"crash-reports"_s);
}

CrashAskCard::CrashAskCard(CrashAskMode mode, Actions actions, QWidget *context)
    : QWidget(context), m_mode(mode)
{
    // Just the card's own name tells the two forms apart. The parts inside do not follow it: the
    // close button and the link are "crash.ask.close" and "crash.ask.more" in the report form as
    // well.
    setObjectName(mode == CrashAskMode::consent ? u"crash.ask"_s : u"crash.report"_s);
    const DeskColors &colors = desk(context);
    const l10n::AppLocalizations &texts = l10n::l10n(context);
    const bool report = mode == CrashAskMode::report;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    // The right margin shrinks from 24 to 14 when the close button stands at the end of the row.
    titleRow->setContentsMargins(sideInset, 22, report ? 14 : sideInset, 0);
    titleRow->setSpacing(12);
    titleRow->addWidget(deskTextLine(report ? texts.crashReportTitle() : texts.crashAskTitle(), 17,
                                     QFont::DemiBold, colors.text, this),
                        1);
    // The consent form has no close button, and showCrashAsk also turns off dismissal by the
    // barrier, so there the two buttons are the card's own ways out.
    if (report) {
        auto *close = new DeskIconButton(u"close"_s, actions.onClose, {.tooltip = texts.sheetClose()}, this);
        close->setObjectName(u"crash.ask.close"_s);
        titleRow->addWidget(close, 0, Qt::AlignTop);
    }
    column->addLayout(titleRow);

    auto *words = new QVBoxLayout;
    words->setContentsMargins(sideInset, 10, sideInset, 0);
    words->setSpacing(0);
    words->addWidget(deskTextLine(texts.crashAskBody(), 13.5, QFont::Normal, colors.text, this));
    words->addSpacing(10);
    words->addWidget(deskTextLine(texts.crashAskDetail(), 12.5, QFont::Normal, colors.text2, this));
    // The spacing belongs to the link, so a card without one shows no gap where it would have
    // been.
    if (actions.openPolicy) {
        words->addSpacing(8);
        auto *more = new DeskButton(texts.crashAskMore(), actions.openPolicy,
                                    DeskButtonOptions{.kind = DeskButtonKind::ghost,
                                                      .size = DeskButtonSize::sm,
                                                      .icon = u"arrowUpRight"_s},
                                    this);
        more->setObjectName(u"crash.ask.more"_s);
        words->addWidget(more, 0, Qt::AlignLeft);
    }
    column->addLayout(words);
    column->addSpacing(20);

    auto *bar = new AnswerBar(this);
    auto *barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(sideInset, 14, sideInset, 16);
    if (report) {
        // Binds one answer to the callback: answer(CrashAnswer::once) gives a press handler that
        // calls onAnswer(once). The callback is copied into the handler because actions ends with
        // the constructor while the buttons live on. With an empty callback a press does nothing.
        const auto answer = [onAnswer = actions.onAnswer](CrashAnswer given) {
            return [onAnswer, given] {
                if (onAnswer)
                    onAnswer(given);
            };
        };
        const DeskButtonOptions bordered{.kind = DeskButtonKind::bordered, .size = DeskButtonSize::md};
        // The list order is the order on screen, from the left in a row and from the top when the
        // buttons stack.
        barColumn->addWidget(new ThreeAnswers({answerButton(texts.crashAnswerAlways(),
                                                            u"crash.answer.always"_s,
                                                            DeskButtonOptions{.kind = DeskButtonKind::filled,
                                                                              .size = DeskButtonSize::md,
                                                                              .color = colors.accentFill()},
                                                            answer(CrashAnswer::always)),
                                               answerButton(texts.crashAnswerOnce(), u"crash.answer.once"_s,
                                                            bordered, answer(CrashAnswer::once)),
                                               answerButton(texts.crashAnswerNever(), u"crash.answer.never"_s,
                                                            bordered, answer(CrashAnswer::never))},
                                              bar));
    } else {
        // The same binding for the consent form. Decline passes false, which the caller stores as
        // a given answer, unlike a card that goes without any.
        const auto consent = [onConsent = actions.onConsent](bool reporting) {
            return [onConsent, reporting] {
                if (onConsent)
                    onConsent(reporting);
            };
        };
        auto *buttons = new EndAlignedWrapLayout(10, 8);
        buttons->addWidget(answerButton(
            texts.crashAskDecline(), u"crash.ask.decline"_s,
            DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, consent(false)));
        buttons->addWidget(answerButton(
            texts.crashAskAccept(), u"crash.ask.accept"_s,
            DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, consent(true)));
        barColumn->addLayout(buttons);
    }
    column->addWidget(bar);
}

// Searches by object name through all levels below the card. The result is null for a part this
// form does not have, such as "crash.ask.close" in the consent form.
QWidget *CrashAskCard::part(QStringView key) const
{
    return findChild<QWidget *>(key.toString());
}

} // namespace kestrovale
