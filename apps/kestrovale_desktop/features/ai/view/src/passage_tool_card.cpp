/*
 * Drives one AI text tool at a time and keeps the card's widgets in step with it. Buttons and keys
 * lead to start(), which asks where to run, or to runWith(), which runs the task. The runner's
 * notices come back through refresh(), which reads the runner's state afresh and shows or hides
 * the widgets by it. Both coroutines hold the card by QPointer and look at it again after a wait
 * before using it, since it may be closing or gone. m_runNumber tells the latest run from one that
 * was cancelled or overtaken. A result leaves through m_route.close(), everything else through
 * m_route.dismiss().
 */
#include "passage_tool_card.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"
#include "kestrovale/desktop_ai_view/passage_tool_dialog.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"

#include "passage_ask_box.h"
#include "passage_marks.h"
#include "passage_word_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// The red of a failed run.
constexpr QRgb kFailureRed = 0xFFFF453A;
constexpr double kFailureSize = 13;

DeskButton *button(const QString &label, QStringView key, DeskButtonOptions options, QWidget *parent)
{
    auto *made = new DeskButton(label, {}, std::move(options), parent);
    made->setObjectName(key.toString());
    return made;
}

} // namespace

// Builds the widgets for every state up front and leaves it to the refresh() at the end to hide
// those the first state has no use for. Only the rewrite tool gets an ask box, so m_ask stays null
// for the fix tool, and code that uses it must test it or the tool first.
PassageToolCard::PassageToolCard(Given given, DeskModalRoute<QString> route, QWidget *host)
    : QWidget(host), m_given(std::move(given)), m_route(std::move(route))
{
    setObjectName(passageToolKey.toString());
    // The dialog's own focus: it holds the keys while the AI works.
    setFocusPolicy(Qt::StrongFocus);
    const DeskColors &colors = desk(host);
    const l10n::AppLocalizations &texts = l10n::l10n(host);

    // The runner shares the router and keeps the AI alive while it runs.
    m_runner = std::make_unique<TextToolRunner>(std::shared_ptr<AiRouter>(m_given.ai, &m_given.ai->router()),
                                                deskAiConsentAsk(host, true));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new PassageSparkleTile(this), 0, Qt::AlignVCenter);
    header->addWidget(deskTextLine(deskAiActionLabel(texts, action()), 15, QFont::DemiBold, colors.text,
                                   this),
                      1, Qt::AlignVCenter);
    column->addLayout(header);

    if (m_given.tool == PassageTool::rewrite) {
        m_ask = new PassageAskBox(
            texts.aiRewriteHint(), [this] { enter(); }, [this] { refresh(); }, this);
        m_ask->editor()->setObjectName(passageAskKey.toString());
        column->addWidget(m_ask);
    }

    m_writing = new PassageWordView(this);
    m_writing->setObjectName(passageWritingKey.toString());
    column->addWidget(m_writing);

    m_waiting = new PassageWaitingMark(this);
    m_waiting->setObjectName(passageWaitingKey.toString());
    column->addWidget(m_waiting, 0, Qt::AlignHCenter);

    m_result = new PassageWordView(this);
    m_result->setObjectName(passageResultKey.toString());
    column->addWidget(m_result);

    m_failure = deskTextLine(QString(), kFailureSize, QFont::Normal, kFailureRed, this);
    m_failure->setObjectName(passageFailureKey.toString());
    m_failure->setTextFormat(Qt::PlainText);
    column->addWidget(m_failure);

    // The label stays empty here, since refresh() sets it together with the icon.
    m_where = button(QString(), passageWhereKey, {.kind = DeskButtonKind::ghost, .size = DeskButtonSize::md},
                     this);
    // Passing true lets start() go on without an instruction, so a place can be picked before
    // anything is typed.
    m_where->setOnPressed([this] { detach(start(this, true), u"the passage tool's start"_s); });
    m_cancel = button(texts.cancel(), passageCancelKey,
                      {.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, this);
    m_cancel->setOnPressed([this] { cancel(); });
    m_again = button(texts.aiTryAgain(), passageAgainKey,
                     {.kind = DeskButtonKind::filled, .size = DeskButtonSize::md}, this);
    m_again->setOnPressed([this] { again(); });
    m_go = button(deskAiActionLabel(texts, action()), passageGoKey,
                  {.kind = DeskButtonKind::filled, .size = DeskButtonSize::md, .icon = u"sparkle"_s}, this);
    m_go->setOnPressed([this] { detach(start(this, false), u"the passage tool's start"_s); });
    m_replace = button(texts.aiReplace(), passageReplaceKey,
                       {.kind = DeskButtonKind::filled, .size = DeskButtonSize::md, .icon = u"check"_s},
                       this);
    m_replace->setOnPressed([this] { replace(); });

    auto *buttons = new QWidget(this);
    buttons->setLayout(new EndAlignedWrapLayout(10, 8));
    column->addSpacing(4);
    column->addWidget(buttons);
    // Only the parent changes here. The layout gets its buttons from refresh(), which finds the
    // row through the parent of m_cancel.
    for (DeskButton *each : {m_where, m_cancel, m_again, m_go, m_replace})
        each->setParent(buttons);

    setFixedWidth(int(width));
    // Observing begins once the widgets exist, because refresh() uses all of them but m_ask
    // without a null check.
    m_listening = m_runner->observe([this] { refresh(); });
    refresh();
}

// Covers a card destroyed without the dialog's close callback.
PassageToolCard::~PassageToolCard()
{
    closing();
}

void PassageToolCard::closing()
{
    // The old value comes back from the exchange, so the destructor's call after the dialog's own
    // leaves here and the runner is disposed once. With the flag already set, refresh() and
    // isOpen() turn away whatever still arrives.
    if (std::exchange(m_closing, true))
        return;
    // A run still waiting finds another number when it resumes and stops. The listener is cut
    // before dispose(), so that nothing the runner reports while it ends reaches refresh().
    ++m_runNumber;
    m_listening.disconnect();
    m_runner->dispose();
}

AiAction PassageToolCard::action() const
{
    return m_given.tool == PassageTool::rewrite ? AiAction::rewrite : AiAction::fix;
}

// The card can outlive its closing, as the overlay may still be fading out, so actions and resumed
// coroutines ask this and not merely whether the card exists.
bool PassageToolCard::isOpen() const
{
    return !m_closing && m_route.overlay() && !m_route.overlay()->isClosing();
}

// Spaces alone count as blank. The tool is tested first because m_ask is null for the fix tool,
// which is never blank.
bool PassageToolCard::instructionBlank() const
{
    return m_given.tool == PassageTool::rewrite && m_ask->text().trimmed().isEmpty();
}

// A way already chosen for this card wins over the stored choice, which may be none. A way that
// starts in the cloud but may fall back to this computer (orDevice) reads as automatic, without
// the fallback as cloud.
QString PassageToolCard::whereLabel() const
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    if (!m_given.way)
        return deskAiWhereLabel(texts, m_given.ai->choices().whereFor(action()));
    if (m_given.way->door == AiDoor::device)
        return deskAiWhereLabel(texts, AiWhere::device);
    return deskAiWhereLabel(texts, m_given.way->orDevice ? AiWhere::automatic : AiWhere::cloud);
}

// Keeps no state of its own beyond m_lastResult and m_wasRunning, so it may be called at any time
// and repeatedly. After a failed run, for example, it shows Cancel and a filled "Try again", hides
// the go and replace buttons, and disables "Try again" while a rewrite has no instruction.
void PassageToolCard::refresh()
{
    if (m_closing)
        return;
    const bool running = m_runner->running();
    const std::optional<QString> result = m_runner->result();
    const bool failed = m_runner->failure().has_value();
    const bool blank = instructionBlank();
    const QString writing = m_runner->writing();

    if (m_ask)
        m_ask->setVisible(!running);

    m_writing->setVisible(running && !writing.isEmpty());
    if (running) {
        m_writing->showText(writing);
        // The newest words stay in sight.
        m_writing->scrollToEnd();
    }
    // During a run exactly one of m_writing and m_waiting is shown, by whether any words have
    // come; outside a run neither is.
    m_waiting->setVisible(running && writing.isEmpty());

    m_result->setVisible(result.has_value());
    if (result) {
        m_result->showText(*result);
        // A refresh with the same result leaves the reader's scroll position alone. m_lastResult
        // also follows the runner when it has no result, so the same words coming again after such
        // a gap count as new.
        if (result != m_lastResult)
            m_result->scrollToTop();
    }
    m_lastResult = result;

    m_failure->setVisible(failed && !running);
    if (failed)
        m_failure->setText(deskTextToolFailureText(this, *m_runner->failure()));

    // With a single door there is nothing to choose, and the button stays hidden.
    const bool severalDoors = m_given.ai->doorsFor(action()).size() > 1;
    const bool wayIsDevice = m_given.way ? m_given.way->door == AiDoor::device
                                         : m_given.ai->choices().whereFor(action()) == AiWhere::device;
    m_where->setLabel(whereLabel());
    m_where->setIcon(wayIsDevice ? u"monitor"_s : u"cloud"_s);
    m_where->setVisible(severalDoors && !running);
    m_again->setVisible(!running && (result || failed));
    // Beside a result "Replace" is the filled button, so this one is only tinted; after a failure
    // it is the main one.
    m_again->setKind(result ? DeskButtonKind::tinted : DeskButtonKind::filled);
    m_again->setDisabledState(blank);
    m_go->setVisible(!running && !result && !failed);
    m_go->setDisabledState(blank);
    m_replace->setVisible(result.has_value());

    // The row holds only what is shown, so that no gap is left for the rest.
    QLayout *row = m_cancel->parentWidget()->layout();
    // takeAt() hands over the layout's item, not the button: deleting the item leaves the button
    // alive under its parent, ready to be added again.
    while (QLayoutItem *item = row->takeAt(0))
        delete item;
    for (DeskButton *each : {m_where, m_cancel, m_again, m_go, m_replace}) {
        // isHidden() reads the flag set above. isVisible() would be false for every button until
        // the card itself is on the screen, and the first refresh comes from the constructor.
        if (!each->isHidden())
            row->addWidget(each);
    }

    // Only the step into running moves the focus. The ask box has just been hidden, and Escape
    // must reach keyPressEvent() to cancel the run. Later refreshes leave the focus where it is.
    if (running && !m_wasRunning && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_wasRunning = running;
}

void PassageToolCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events can come again, for instance when a minimized window is restored, and the tool
    // must not start a second time.
    if (std::exchange(m_shownOnce, true))
        return;
    setFocus(Qt::OtherFocusReason);
    // Once laid out: the fix tool runs at once, the rewrite tool waits for
    // its instruction.
    QTimer::singleShot(0, this, [this] {
        if (!isOpen())
            return;
        if (m_given.way)
            detach(runWith(this, *m_given.way), u"the passage tool's run"_s);
        else if (m_ask)
            m_ask->editor()->setFocus(Qt::OtherFocusReason);
    });
}

// Gets the keys while the card has the focus, and those a focused child has ignored. Return during
// a run is swallowed, since enter() does nothing then.
void PassageToolCard::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enter();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Static, with the card as a QPointer parameter that lives in the coroutine's frame, so the card
// may be destroyed while the question is open. It settles the way first and then hands over to
// runWith().
QCoro::Task<void> PassageToolCard::start(QPointer<PassageToolCard> card, bool ask)
{
    if (!card || !card->isOpen())
        co_return;
    // A blank instruction stops the go button and Return, but not the button for the place, which
    // passes ask as true.
    if (card->instructionBlank() && !ask)
        co_return;
    auto asking = deskAiWayFor(card->m_given.context, card->m_given.ai, card->action(), ask);
    const std::optional<DeskAiWay> way = co_await asking;
    // Without an answer m_given.way stays as it was.
    if (!way || !card || !card->isOpen())
        co_return;
    if (card->instructionBlank()) {
        // Chosen before an instruction: only the button's label changes.
        card->m_given.way = way;
        card->refresh();
        co_return;
    }
    co_await runWith(card, *way);
}

// Runs the task once by the given way. When a cloud run fails it offers this computer, and on a
// yes it calls itself with the new way, which then counts as a run with its own number.
QCoro::Task<void> PassageToolCard::runWith(QPointer<PassageToolCard> card, DeskAiWay way)
{
    if (!card || !card->isOpen() || card->instructionBlank() || card->m_runner->running())
        co_return;
    // Kept so that again() repeats the run in the same place without asking.
    card->m_given.way = way;
    card->m_runner->dismiss();
    card->setFocus(Qt::OtherFocusReason);
    const QString instruction = card->m_ask ? card->m_ask->text() : QString();
    const TextTask task = card->m_given.passage.task(instruction, card->m_given.language);
    // Say the first run takes 1. Cancelling it moves the number to 2 and the next run takes 3, so
    // when the first one resumes it finds 3 where it holds 1 and stops.
    const quint64 number = ++card->m_runNumber;
    card->refresh();

    auto running = card->m_runner->run(task, way);
    co_await running;
    if (!card || !card->isOpen() || card->m_runNumber != number)
        co_return;
    const std::optional<AiFailure> failure = card->m_runner->failure();
    // A failure through any door but the cloud ends here, so a rerun on this computer brings no
    // second offer.
    if (!failure || card->m_runner->door() != AiDoor::cloud)
        co_return;
    auto offering = offerDeskDeviceAfter(card->m_given.context, card->m_given.ai, card->action(), *failure);
    const std::optional<DeskAiWay> here = co_await offering;
    // The card stays usable while the offer is open: a cancel or a new run in the meantime has
    // moved the number on, and the late answer is dropped.
    if (!here || !card || !card->isOpen() || card->m_runNumber != number)
        co_return;
    co_await runWith(card, *here);
}

// Return does what the main button of the current state does. A blank instruction needs no test
// here, as start() and again() make it themselves.
void PassageToolCard::enter()
{
    if (!isOpen() || m_runner->running())
        return;
    if (m_runner->result())
        replace();
    else if (m_runner->failure())
        again();
    else
        detach(start(this, false), u"the passage tool's start"_s);
}

void PassageToolCard::again()
{
    if (!isOpen() || m_runner->running() || instructionBlank())
        return;
    // runWith() stores its way, so after a run this branch is the one taken.
    if (m_given.way)
        detach(runWith(this, *m_given.way), u"the passage tool's run"_s);
    else
        detach(start(this, false), u"the passage tool's start"_s);
}

// Closes an idle card. During a run the fix tool closes too, while the rewrite tool only stops the
// run and goes back to its instruction.
void PassageToolCard::cancel()
{
    if (!isOpen())
        return;
    if (!m_runner->running()) {
        m_route.dismiss();
        return;
    }
    // Moved on before the runner is told, so a run that resumes from within cancel() is already
    // out of date.
    ++m_runNumber;
    m_runner->cancel();
    if (m_given.tool == PassageTool::fix) {
        m_route.dismiss();
        return;
    }
    // The instruction stays, to be changed and tried again.
    if (m_ask)
        m_ask->editor()->setFocus(Qt::OtherFocusReason);
}

void PassageToolCard::replace()
{
    if (!isOpen())
        return;
    if (const std::optional<QString> result = m_runner->result())
        m_route.close(*result);
}

} // namespace kestrovale
