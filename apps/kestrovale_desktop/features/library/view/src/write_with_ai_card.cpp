/*
 * Builds the write dialog's card and keeps it in step with a DraftWriter that can outlive it. The
 * writer holds the asks, the draft, the text under way and the failure; refresh() reads them with
 * the card's own style choice and decides what shows. Buttons and keys change the writer or the
 * route, and the writer's observer brings the outcome back through refresh(). send() and
 * openStyles() are coroutines that hold the card by a QPointer and test it after each wait.
 * closing() ends the observation and decides whether the writer stays kept.
 */
#include "write_with_ai_card.h"

#include "kestrovale/ai/ai_choices.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_text_area_box.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai/draft_writer.h"
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/write_with_ai_dialog.h"

#include "kept_draft_writers.h"
#include "spinning_ring.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

constexpr QRgb kFailureRed = 0xFFFF453A;
constexpr int kMostAskLines = 4;

DeskButton *button(const QString &label, QStringView key, DeskButtonOptions options, QWidget *parent)
{
    auto *made = new DeskButton(label, {}, std::move(options), parent);
    made->setObjectName(key.toString());
    return made;
}

QString rgba(QRgb color)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(qRed(color)).arg(qGreen(color)).arg(qBlue(color)).arg(qAlpha(color));
}

/// Plain text with a line height, as the label's rich text gives it.
QString spaced(const QString &text, int lineHeightPercent)
{
    // Escaping comes first: done after the replacement, it would turn the inserted line breaks
    // into visible text.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\n', u"<br>"_s);
    return u"<div style=\"line-height:%1%\">%2</div>"_s.arg(lineHeightPercent).arg(escaped);
}

QLabel *paragraph(double size, QRgb color, QWidget *parent)
{
    QLabel *label = deskTextLine(parent, size);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(u"color:%1;"_s.arg(rgba(color)));
    return label;
}

/// The dialog's header tile: the sparkle on the accent's soft tint.
class SparkleTile final : public QWidget
{
public:
    explicit SparkleTile(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(30, 30);
        auto *icon = new DeskIcon(DeskIconSpec{.name = u"sparkle"_s, .size = 16}, this);
        icon->setColor(desk(parent).accent);
        // A 16 px icon in a 30 px tile leaves (30 - 16) / 2 = 7 px on each side.
        icon->move(7, 7);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(desk(this).accentSoft()));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

/// The first list the repository gives; empty when it fails.
QCoro::Task<QList<Script>> firstScripts(std::shared_ptr<ScriptRepository> scripts)
{
    if (!scripts)
        co_return {};
    // The stream lives in the coroutine's frame, so the watch lasts until the answer is in and
    // ends with the return.
    const std::unique_ptr<ScriptStream> stream = scripts->watchScripts();
    const auto answer = QueuedOneShot<QList<Script>>::make(QCoreApplication::instance());
    QObject::connect(stream.get(), &ScriptStream::scriptsChanged,
                     [answer](const QList<Script> &list) { answer->complete(list); });
    QObject::connect(stream.get(), &ScriptStream::failed,
                     [answer](const RepositoryError &) { answer->complete({}); });
    // Listening starts after both handlers are connected, so that an answer given at once is not
    // missed.
    stream->listen();
    auto waiting = answer->wait();
    co_return co_await waiting;
}

// A title of nothing but spaces counts as none, and the script's preview stands in for it.
QString styleLabelOf(const Script &script)
{
    const QString title = script.title().trimmed();
    return title.isEmpty() ? script.preview() : title;
}

} // namespace

WriteAskEditor::WriteAskEditor(std::function<void()> onSubmit, std::function<void()> onEscape,
                               std::function<void()> onSave, QWidget *parent)
    : QPlainTextEdit(parent), m_onSubmit(std::move(onSubmit)), m_onEscape(std::move(onEscape)),
      m_onSave(std::move(onSave))
{
    // Tab moves on to the buttons instead of typing a tab into the instruction.
    setTabChangesFocus(true);
}

// The keys handled here return without reaching the base class, so Enter leaves no line break
// behind. Key events start out accepted, so an early return also keeps the card's own
// keyPressEvent from handling the same Escape or save a second time.
void WriteAskEditor::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        m_onSubmit();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_onEscape();
        return;
    }
    if (event->key() == Qt::Key_S && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        m_onSave();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

WriteWithAiCard::WriteWithAiCard(std::shared_ptr<DesktopAi> ai, std::shared_ptr<ScriptRepository> scripts,
                                 DeskModalRoute<QString> route, QWidget *host)
    : QWidget(host), m_ai(std::move(ai)), m_scripts(std::move(scripts)), m_route(std::move(route))
{
    setObjectName(deskWriteKey.toString());
    // The dialog's own focus: the keys keep working while the field is hidden.
    setFocusPolicy(Qt::StrongFocus);
    const DeskColors &colors = desk(host);
    const l10n::AppLocalizations &texts = l10n::l10n(host);

    // The writer may come with a conversation from an earlier dialog, so the card has to show
    // whatever it finds there and must not count on an empty one.
    const KeptDraftWriter kept = keptDraftWriterOf(m_ai);
    m_writer = kept.writer;
    m_language = kept.language;
    const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(host);
    // In its current form, so that a retired code ("iw") reaches the AI as "he".
    *m_language = l10n::canonicalLanguageCode(scope ? scope->locale().language : u"en"_s);
    // Paired with withdrawWriteConsentPlace() in closing(), which the destructor also reaches.
    registerWriteConsentPlace(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 18, 18);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new SparkleTile(this), 0, Qt::AlignVCenter);
    header->addWidget(deskTextLine(texts.newScriptWrite(), 15, QFont::DemiBold, colors.text, this), 1,
                      Qt::AlignVCenter);
    DeskButton *close = button(u"✕"_s, deskWriteCloseKey,
                               {.kind = DeskButtonKind::ghost, .size = DeskButtonSize::sm}, this);
    // The press can still arrive while the dialog is on its way out; isOpen() keeps the route from
    // being dismissed twice.
    close->setOnPressed([this] {
        if (isOpen())
            m_route.dismiss();
    });
    header->addWidget(close, 0, Qt::AlignVCenter);
    column->addLayout(header);

    // The conversation.
    m_conversation = new QScrollArea(this);
    m_conversation->setFrameShape(QFrame::NoFrame);
    m_conversation->setWidgetResizable(true);
    m_conversation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_conversation->viewport()->setAutoFillBackground(false);
    auto *talk = new QWidget;
    talk->setAutoFillBackground(false);
    auto *talkColumn = new QVBoxLayout(talk);
    talkColumn->setContentsMargins(0, 0, 4, 0);
    talkColumn->setSpacing(12);
    m_note = paragraph(13, colors.text2, talk);
    m_note->setObjectName(deskWriteNoteKey.toString());
    talkColumn->addWidget(m_note);
    m_asks = new QWidget(talk);
    auto *asksColumn = new QVBoxLayout(m_asks);
    asksColumn->setContentsMargins(0, 0, 0, 0);
    asksColumn->setSpacing(10);
    talkColumn->addWidget(m_asks);
    // Given to m_writing and m_draft below, where it replaces the sheet that paragraph() set. That
    // is why the text colour is repeated in it.
    const QString box = u"QLabel{color:%1;border:1px solid %2;border-radius:10px;padding:10px 12px;}"_s.arg(
        rgba(colors.text), rgba(colors.line));
    m_writing = paragraph(14, colors.text, talk);
    m_writing->setObjectName(deskWriteWritingKey.toString());
    m_writing->setStyleSheet(box);
    talkColumn->addWidget(m_writing);
    m_waiting = new SpinningRing(colors.accent, 18, talk);
    m_waiting->setObjectName(deskWriteWaitingKey.toString());
    talkColumn->addWidget(m_waiting, 0, Qt::AlignLeft);
    m_draft = paragraph(14, colors.text, talk);
    m_draft->setObjectName(deskWriteDraftKey.toString());
    m_draft->setStyleSheet(box);
    m_draft->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    talkColumn->addWidget(m_draft);
    m_failure = paragraph(13, kFailureRed, talk);
    m_failure->setObjectName(deskWriteFailureKey.toString());
    talkColumn->addWidget(m_failure);
    talkColumn->addStretch(1);
    m_conversation->setWidget(talk);
    // setWidget fills the widget's ground; the card's own shows through.
    talk->setAutoFillBackground(false);
    column->addWidget(m_conversation, 1);
    // The streamed text stays in view: the end follows every new range.
    connect(m_conversation->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int most) {
        if (m_writer->running())
            m_conversation->verticalScrollBar()->setValue(most);
    });

    // The style list, in place of the conversation while open.
    m_styleList = new QScrollArea(this);
    m_styleList->setFrameShape(QFrame::NoFrame);
    m_styleList->setWidgetResizable(true);
    m_styleList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_styleList->viewport()->setAutoFillBackground(false);
    m_styleList->hide();
    column->addWidget(m_styleList, 1);

    m_ask = new WriteAskEditor([this] { detach(send(this), u"the write dialog's send"_s); },
                               [this] { escape(); }, [this] { save(); }, this);
    m_ask->setObjectName(deskWriteAskKey.toString());
    m_ask->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont field = m_ask->font();
    field.setPixelSize(14);
    m_ask->setFont(field);
    m_askBox = new DeskTextAreaBox(m_ask, QMargins(12, 8, 12, 8), this);
    column->addWidget(m_askBox);
    // The field's height and the Send button's state both hang on the text. As refresh() touches
    // every button, no text may be set before the buttons below exist; the failed request is put
    // back only after them.
    connect(m_ask, &QPlainTextEdit::textChanged, this, [this] { refresh(); });

    m_cancel = button(texts.cancel(), deskWriteCancelKey,
                      {.kind = DeskButtonKind::gray, .size = DeskButtonSize::md}, this);
    // Shown only while the list is open or a request runs: Escape's first
    // two steps, never its closing one.
    m_cancel->setOnPressed([this] {
        if (m_styleChoices || m_writer->running())
            escape();
    });
    m_style = button(texts.aiWriteStyle(), deskWriteStyleKey,
                     {.kind = DeskButtonKind::ghost, .size = DeskButtonSize::md}, this);
    // The coroutine gets the card as a QPointer, so it can go on waiting after the card is deleted
    // and notice that on waking.
    m_style->setOnPressed([this] { detach(openStyles(this), u"the write dialog's styles"_s); });
    m_styleClear = button(u"✕"_s, deskWriteStyleClearKey,
                          {.kind = DeskButtonKind::ghost, .size = DeskButtonSize::sm}, this);
    m_styleClear->setOnPressed([this] { clearStyle(); });
    m_stepBack = button(texts.aiUndo(), deskWriteStepBackKey,
                        {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::md}, this);
    m_stepBack->setOnPressed([this] { stepBack(); });
    m_save = button(texts.shortcutsSave(), deskWriteSaveKey,
                    {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::md, .icon = u"check"_s}, this);
    m_save->setOnPressed([this] { save(); });
    m_send = button(texts.newScriptWrite(), deskWriteSendKey,
                    {.kind = DeskButtonKind::filled, .size = DeskButtonSize::md, .icon = u"sparkle"_s}, this);
    m_send->setOnPressed([this] { detach(send(this), u"the write dialog's send"_s); });

    auto *buttons = new QWidget(this);
    buttons->setLayout(new EndAlignedWrapLayout(10, 8));
    column->addWidget(buttons);
    // refresh() finds the row as the layout of m_cancel's parent, so the buttons must sit here
    // before it first runs. A change of parent also hides a widget; refresh() then shows the ones
    // that apply.
    for (DeskButton *each : {m_cancel, m_style, m_styleClear, m_stepBack, m_save, m_send})
        each->setParent(buttons);

    setFixedSize(int(width), int(height));

    // A request that failed last time comes back to the field.
    if (!m_writer->running() && m_writer->failure() && m_writer->asking())
        m_ask->setPlainText(*m_writer->asking());
    // From here on each change the writer reports redraws the card. The direct call after it shows
    // the state a kept writer already has, which no notice would announce.
    m_listening = m_writer->observe([this] { refresh(); });
    refresh();
}

WriteWithAiCard::~WriteWithAiCard()
{
    closing();
}

void WriteWithAiCard::closing()
{
    // The destructor calls this too, so only the first call does the work.
    if (std::exchange(m_closing, true))
        return;
    withdrawWriteConsentPlace(this);
    // The observer goes before the cancel, so that the writer's last change does not call back
    // into a card that is closing.
    m_listening.disconnect();
    m_writer->cancel();
    // Tested after the cancel, once the writer has dropped the request under way. A saved
    // conversation is finished and an empty one has nothing to come back to; any other is found
    // again by the next card for the same DesktopAi.
    if (m_saved || m_writer->isEmpty())
        dropKeptDraftWriter(*m_ai);
}

// False from the moment closing starts, and also once the route has no overlay or its overlay is
// closing. The actions that end the dialog and the coroutines after each wait ask this first.
bool WriteWithAiCard::isOpen() const
{
    return !m_closing && m_route.overlay() && !m_route.overlay()->isClosing();
}

// Trimmed, so a field with only spaces or line breaks counts as empty: Send is disabled and send()
// does nothing.
QString WriteWithAiCard::instruction() const
{
    return m_ask->toPlainText().trimmed();
}

bool WriteWithAiCard::writesOnDevice() const
{
    return m_way ? m_way->door == AiDoor::device : deskWriteRunsOnDevice(*m_ai);
}

// Sets what the whole card shows from the writer's state and m_styleChoices, with nothing carried
// over from the previous call, so it may run at any time and any number of times. An open style
// list hides the conversation and the field; a running request hides the field but keeps the
// conversation.
void WriteWithAiCard::refresh()
{
    if (m_closing)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const bool running = m_writer->running();
    const bool choosing = m_styleChoices.has_value();
    const QStringList asks = m_writer->asks();
    const QString draft = m_writer->draft();
    const bool hasDraft = !draft.isEmpty();

    m_conversation->setVisible(!choosing);
    m_styleList->setVisible(choosing);

    m_note->setVisible(asks.isEmpty() && !running);
    m_note->setText(spaced(writesOnDevice() ? texts.aiWriteNote() : texts.aiWriteNoteCloud(), 145));

    // The ask under way gets its bubble before its answer comes: two earlier asks and a running
    // one give three bubbles. If asks() then takes it in, the list is the same and refreshAsks()
    // rebuilds nothing.
    QStringList shown = asks;
    if (running && m_writer->asking())
        shown.append(*m_writer->asking());
    refreshAsks(shown);

    const QString writing = m_writer->writing();
    // While a request runs, either its text or the ring shows: the ring until the first characters
    // arrive, the text from then on.
    m_writing->setVisible(running && !writing.isEmpty());
    if (running)
        m_writing->setText(spaced(writing, 150));
    m_waiting->setVisible(running && writing.isEmpty());
    m_draft->setVisible(!running && hasDraft);
    // The label's text is set only when the draft differs from the one remembered in the property.
    // Setting it again on each refresh, such as on each key typed in the field, would drop what
    // the user has selected in the draft.
    if (!running && m_draft->property("shown").toString() != draft) {
        m_draft->setText(spaced(draft, 150));
        m_draft->setProperty("shown", draft);
    }
    const std::optional<AiFailure> failure = m_writer->failure();
    m_failure->setVisible(!running && failure.has_value());
    if (failure)
        m_failure->setText(spaced(deskTextToolFailureText(this, *failure), 130));

    const bool composing = !choosing && !running;
    // Read before the field is hidden, since hiding a focused widget takes its focus away. The
    // card then takes the focus over below, so that Escape keeps working.
    const bool fieldHadFocus = m_ask->hasFocus();
    m_askBox->setVisible(composing);
    m_ask->setPlaceholderText(hasDraft ? texts.aiWriteChangeHint() : texts.aiWriteHint());
    // One to four lines.
    const QFontMetrics metrics(m_ask->font());
    // A plain text document gives its height in lines, not pixels, with wrapped lines counted.
    const int wanted = int(m_ask->document()->size().height());
    const int lines = std::clamp(wanted, 1, kMostAskLines);
    m_ask->setVerticalScrollBarPolicy(wanted > kMostAskLines ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    // Three lines with a spacing of 17 and a document margin of 4 give 3 * 17 + 2 * 4 + 2 = 61 px.
    // A text of nine lines is held at four, and the scroll bar policy above lets it scroll.
    m_ask->setFixedHeight(lines * metrics.lineSpacing() + 2 * int(m_ask->document()->documentMargin()) + 2);
    if (!composing && fieldHadFocus)
        setFocus(Qt::OtherFocusReason);

    m_cancel->setVisible(running || choosing);
    m_style->setVisible(composing);
    m_style->setLabel(m_styleLabel.isEmpty() ? texts.aiWriteStyle() : m_styleLabel);
    // Shows only with a chosen style, since there is nothing to clear without one.
    m_styleClear->setVisible(composing && !m_styleLabel.isEmpty());
    m_stepBack->setVisible(composing && m_writer->canStepBack());
    m_save->setVisible(composing && hasDraft);
    m_send->setVisible(composing);
    m_send->setDisabledState(instruction().isEmpty());

    // The row holds only what is shown, so that no gap is left for the rest.
    QLayout *row = m_cancel->parentWidget()->layout();
    // Deleting a layout item leaves its widget alone, so the buttons survive and can be added
    // again in their fixed order.
    while (QLayoutItem *item = row->takeAt(0))
        delete item;
    for (DeskButton *each : {m_cancel, m_style, m_styleClear, m_stepBack, m_save, m_send}) {
        // isHidden() tells what was set on the button itself. isVisible() would be false for all
        // of them while the card is not yet on screen, as in the constructor's call, and the row
        // would stay empty.
        if (!each->isHidden())
            row->addWidget(each);
    }
    if (running)
        followEnd();
}

void WriteWithAiCard::refreshAsks(const QStringList &shown)
{
    // Streaming calls refresh() again and again with the same asks; without this test the bubbles
    // would be rebuilt each time.
    if (shown == m_shownAsks)
        return;
    m_shownAsks = shown;
    const DeskColors &colors = desk(this);
    // The constructor gives m_asks a QVBoxLayout. The cast is unchecked, so both places have to
    // change together.
    auto *asksColumn = static_cast<QVBoxLayout *>(m_asks->layout());
    // The bubbles sit in row layouts: the widgets go by themselves.
    qDeleteAll(m_asks->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    while (QLayoutItem *item = asksColumn->takeAt(0))
        delete item;
    // An alpha of 38 out of 255 is about 15 percent of the accent.
    const QRgb tint = qRgba(qRed(colors.accent), qGreen(colors.accent), qBlue(colors.accent), 38);
    for (int i = 0; i < shown.size(); ++i) {
        QLabel *bubble = paragraph(13.5, colors.text, m_asks);
        bubble->setObjectName(deskWriteAskedKey(i));
        bubble->setText(spaced(shown[i], 135));
        bubble->setStyleSheet(u"QLabel{color:%1;background:%2;border-radius:12px;padding:8px 12px;}"_s.arg(
            rgba(colors.text), rgba(tint)));
        auto *line = new QHBoxLayout;
        // The fixed 60 px keep a long ask from filling the whole width, and the stretch pushes a
        // short one to the right edge.
        line->addSpacing(60);
        line->addStretch(1);
        line->addWidget(bubble, 0, Qt::AlignRight);
        asksColumn->addLayout(line);
    }
}

void WriteWithAiCard::followEnd()
{
    // Several refreshes in one turn of the event loop share a single timer.
    if (std::exchange(m_followPending, true))
        return;
    // After the frame, once the new text is laid out.
    QTimer::singleShot(0, this, [this] {
        m_followPending = false;
        if (!m_closing && m_writer->running())
            m_conversation->verticalScrollBar()->setValue(m_conversation->verticalScrollBar()->maximum());
    });
}

// Gives the keys back to the field once it can be seen again, and does nothing while a request
// runs or the style list is open. refresh() comes first, as a field that is still hidden could not
// take the focus.
void WriteWithAiCard::focusField()
{
    if (m_closing || m_writer->running() || m_styleChoices)
        return;
    refresh();
    m_ask->setFocus(Qt::OtherFocusReason);
}

void WriteWithAiCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window brought back after being minimised sends a show event too; only the first one may
    // move the focus.
    if (std::exchange(m_shownOnce, true))
        return;
    setFocus(Qt::OtherFocusReason);
    // Deferred until the event loop runs again, when the show is complete. Until then the card
    // itself holds the keys.
    QTimer::singleShot(0, this, [this] { focusField(); });
}

// Gets the keys while the card has the focus, that is while the field is hidden, and those a
// focused button leaves unhandled.
void WriteWithAiCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        escape();
        return;
    }
    if (event->key() == Qt::Key_S && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        save();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Sends the field's text and, if the cloud fails and the user accepts the device instead, goes
// round once more with the new way. The field is cleared only after an answer, so the second round
// finds the same instruction there. The card can be gone after each wait, so it is tested each
// time before it is touched.
QCoro::Task<void> WriteWithAiCard::send(QPointer<WriteWithAiCard> card)
{
    while (card && card->isOpen()) {
        const QString asked = card->instruction();
        if (asked.isEmpty() || card->m_writer->running())
            co_return;
        if (!card->m_way) {
            // Asked only while no way is set, so later sends of this dialog reuse the choice. If
            // none is made, the send ends here and the text stays in the field.
            auto choosing = deskAiWayFor(card, card->m_ai, AiAction::write);
            const std::optional<AiWay> way = co_await choosing;
            if (!way || !card || !card->isOpen())
                co_return;
            card->m_way = way;
        }
        const AiWay way = *card->m_way;
        // A reference of its own: the writer is read again after the wait, when the card may
        // already have let go of it.
        const std::shared_ptr<DraftWriter> writer = card->m_writer;
        card->setFocus(Qt::OtherFocusReason);
        const qsizetype answered = writer->asks().size();
        auto asking = writer->ask(asked, way);
        co_await asking;
        if (!card || !card->isOpen())
            co_return;
        // A longer list of asks is the sign of an answer: with two before, three mean this one
        // went through, while two mean it failed or was cancelled.
        if (writer->asks().size() > answered) {
            // A text that is no longer the one sent is kept.
            if (card->instruction() == asked)
                card->m_ask->clear();
        } else if (const std::optional<AiFailure> failure = writer->failure();
                   failure && way.door == AiDoor::cloud) {
            // Only a failure by the cloud leads to this offer. After any other failure, or a
            // cancel, the code goes straight to the field.
            auto offering = offerDeskDeviceAfter(card, card->m_ai, AiAction::write, *failure);
            const std::optional<AiWay> here = co_await offering;
            if (!card || !card->isOpen())
                co_return;
            if (here) {
                card->m_way = here;
                card->refresh();
                continue;
            }
        }
        card->focusField();
        co_return;
    }
}

// Closes the route with the draft as its result. A draft of only white space is refused, but the
// text handed over is not trimmed.
void WriteWithAiCard::save()
{
    if (!isOpen() || m_writer->running())
        return;
    const QString draft = m_writer->draft();
    if (draft.trimmed().isEmpty())
        return;
    // Set before the route closes, because closing() reads it to decide whether the conversation
    // is dropped.
    m_saved = true;
    m_route.close(draft);
}

// Undoes one step per press: first the open style list, then the running request, and the dialog
// only when neither is there. With a list open over a running request, three presses close the
// dialog.
void WriteWithAiCard::escape()
{
    if (!isOpen())
        return;
    if (m_styleChoices) {
        m_styleChoices.reset();
        refresh();
        focusField();
    } else if (m_writer->running()) {
        m_writer->cancel();
        focusField();
    } else {
        m_route.dismiss();
    }
}

void WriteWithAiCard::stepBack()
{
    if (!isOpen())
        return;
    const std::optional<QString> back = m_writer->stepBack();
    // The ask that comes back fills the field only when it is empty, so an instruction being typed
    // is not overwritten.
    if (back && instruction().isEmpty())
        m_ask->setPlainText(*back);
    focusField();
}

QCoro::Task<void> WriteWithAiCard::openStyles(QPointer<WriteWithAiCard> card)
{
    if (!card || !card->isOpen())
        co_return;
    auto listing = firstScripts(card->m_scripts);
    // The dialog stays usable during this wait and may have closed by the end of it, hence the
    // second test.
    const QList<Script> all = co_await listing;
    if (!card || !card->isOpen())
        co_return;
    card->setFocus(Qt::OtherFocusReason);
    QList<Script> choices;
    for (const Script &script : all) {
        // A script without spoken text would give the writer no sample to follow, so it is not
        // offered.
        if (!script.spokenText().trimmed().isEmpty())
            choices.append(script);
    }
    // The list counts as open as soon as the optional is set, even with no scripts in it; Escape
    // or Cancel then leads back.
    card->m_styleChoices = std::move(choices);
    // The rows are built before refresh() shows the list, so the previous rows do not appear.
    card->refreshStyles();
    card->refresh();
}

// Builds all rows anew; m_styleChoices must be set, as it is read without a test.
void WriteWithAiCard::refreshStyles()
{
    const DeskColors &colors = desk(this);
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const Script &script : *m_styleChoices) {
        QLabel *label = deskTextLine(styleLabelOf(script), 13.5, QFont::Normal, colors.text, nullptr);
        auto *row = new HoverRow(label,
                                 HoverRowOptions{.onTap = [this, script] { pickStyle(script); },
                                                 .height = 44,
                                                 .radius = 8,
                                                 .insets = QMargins(12, 0, 12, 0)},
                                 list);
        row->setObjectName(deskWriteStyleTextKey(script.id()));
        rows->addWidget(row);
    }
    rows->addStretch(1);
    // setWidget deletes the list shown before. That happens here and not in pickStyle(), so a row
    // is not destroyed while its own tap is being handled.
    m_styleList->setWidget(list);
    list->setAutoFillBackground(false);
}

// Hands the script's text and language to the writer as the sample, keeps the label for the
// button, and returns to the conversation. The draft stays as it is; the sample is there for the
// next ask.
void WriteWithAiCard::pickStyle(const Script &script)
{
    if (!isOpen())
        return;
    // Pinned when the user fixed it, else the detected one.
    m_writer->setSample(script.spokenText(), script.primaryLanguage());
    m_styleLabel = styleLabelOf(script);
    m_styleChoices.reset();
    refresh();
    focusField();
}

// A chosen style has two halves, the sample in the writer and the label on the card. If the label
// stayed, the button would go on naming a style the writer no longer has.
void WriteWithAiCard::clearStyle()
{
    m_writer->setSample(QString());
    m_styleLabel.clear();
    refresh();
}

} // namespace kestrovale
