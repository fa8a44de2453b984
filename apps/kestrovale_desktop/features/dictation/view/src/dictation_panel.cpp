/*
 * Builds the dictation panel and joins two controllers to it: the sitting, which does the
 * listening, and the cubit, which loads, saves and leaves the text. The panel is the view of both;
 * their change signals lead to refresh, which repaints everything from their current state.
 * Loading, saving and leaving are coroutines whose optional result goes to exit, which either
 * closes the panel with an outcome or shows a notice. Closing runs through shutDown exactly once,
 * and m_closed then turns away late callbacks.
 */
#include "kestrovale/dictation_view/dictation_panel.h"

#include "kestrovale/desk/components/desk_ink_label.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/desk_text_area_box.h"
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/desktop_dictation/desktop_dictation_pen.h"
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"
#include "kestrovale/desktop_dictation/dictation_languages.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/dictation/dictation_paragraphs.h"
#include "kestrovale/dictation/dictation_splice.h"
#include "kestrovale/dictation_view/dictation_banner.h"
#include "kestrovale/dictation_view/dictation_elapsed.h"
#include "kestrovale/dictation_view/dictation_engine_list.h"
#include "kestrovale/dictation_view/dictation_language_list.h"
#include "kestrovale/dictation_view/dictation_leave_question.h"
#include "kestrovale/dictation_view/dictation_mic_button.h"
#include "kestrovale/dictation_view/dictation_panel_rules.h"
#include "kestrovale/dictation_view/dictation_pill.h"
#include "kestrovale/dictation_view/dictation_punctuation_card.h"
#include "kestrovale/dictation_view/dictation_transcript.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_pack_policy.h"
#include "kestrovale/voice_trouble/voice_remedy_actions.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Joins several lambdas into one visitor for std::visit, which then fails to compile if an
// alternative has no matching handler.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

/// Removes whatever the slot shows and shows `widget` there instead (or nothing).
void fillSlot(QWidget *slot, QWidget *widget)
{
    // Callers create the new widget with the slot as its parent, so it is already among the
    // children and has to be skipped.
    for (QWidget *old : slot->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (old == widget)
            continue;
        // deleteLater keeps the old widget alive until control returns to the event loop. Clearing
        // its name stops a lookup by name from finding it next to its successor.
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    if (widget) {
        slot->layout()->addWidget(widget);
        widget->show();
    }
    // An empty slot is hidden so that it takes up neither height nor spacing in the column.
    slot->setVisible(widget != nullptr);
}

QWidget *makeSlot(QWidget *parent)
{
    auto *slot = new QWidget(parent);
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    slot->hide();
    return slot;
}

} // namespace

// The order of construction matters: the sitting comes before the widgets that read it, the cubit
// after the field and the sitting, and the first refresh after everything, since it touches all of
// them.
DictationPanel::DictationPanel(DictationPanelInputs inputs, Close close, DictationPanelSettings settings,
                               QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_close(std::move(close)), m_settings(std::move(settings))
{
    setObjectName(u"dictation-panel"_s);
    const DictationSetup &setup = m_inputs.setup;
    // Paired with the end call in shutDown, which must run once for each panel.
    DesktopActivity::of(*m_inputs.engine).begin(DesktopActivity::dictation.toString());
    m_languageCode = dictationOpeningLanguage(setup.prefs().language(), m_settings.systemLocale,
                                              offeredLanguages());

    // Works on a copy of the settings and fills in only the hooks the caller left empty, so a
    // supplied hook takes precedence over the default.
    DictationSittingSettings sitting = m_settings.sitting;
    DesktopVoiceEngines *engines = &setup.engines();
    if (!sitting.resolveEngineId)
        sitting.resolveEngineId =
            [engines](const QString &language,
                      const std::optional<QString> &preferred) -> Result<QString, DictationError> {
            // A preferred engine is taken as it is; the engines are asked only when there is no
            // preference.
            return preferred ? *preferred : engines->dictationEngineFor(language);
        };
    if (!sitting.dictate)
        sitting.dictate =
            [engines](const QString &language, const std::optional<QString> &preferred,
                      bool punctuate) -> Result<std::unique_ptr<SpeechRecognitionEngine>, DictationError> {
            return engines->dictate(language, DictateOptions{.preferred = preferred, .punctuate = punctuate});
        };
    if (!sitting.reportFault)
        sitting.reportFault = setup.report();
    // The lifecycle is held weakly. Once it is gone the app counts as being in the foreground, so
    // the sitting is not held back by an object that no longer exists.
    if (!sitting.foreground)
        sitting.foreground = [lifecycle = QPointer(&EngineLifecycle::of(*m_inputs.engine))] {
            return !lifecycle || lifecycle->foreground();
        };
    if (!sitting.toneOf)
        sitting.toneOf = [](SpeechRecognitionEngine &engine) -> ToneSpeechEngine * {
            // Only engines of the desktop tone type offer a tone; for the others the null result
            // says there is none.
            auto *desktop = dynamic_cast<DesktopToneEngine *>(&engine);
            return desktop ? &desktop->tone() : nullptr;
        };
    m_sitting = std::make_unique<DictationSittingCubit>(*this, std::move(sitting));

    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 18);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new DeskInkLabel(
        texts.dictateAction(), 17, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this);
    title->setObjectName(u"dictation-title"_s);
    // The ignored width hint lets the title shrink below its text, so that in a narrow panel the
    // buttons beside it keep their room.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(title, 1);
    auto *saveButton = new DeskButton(
        texts.saveLabel(), [this] { save(); },
        {.kind = DeskButtonKind::filled, .size = DeskButtonSize::md, .icon = u"check"_s, .kbd = u"⌘S"_s},
        this);
    saveButton->setObjectName(u"dictation-save"_s);
    header->addWidget(saveButton);
    auto *closeButton = new DeskIconButton(
        u"close"_s, [this] { leave(); }, {.tooltip = texts.promptClose()}, this);
    closeButton->setObjectName(u"dictation-close"_s);
    header->addWidget(closeButton);
    column->addLayout(header);

    m_pills = new QWidget(this);
    auto *pills = new QHBoxLayout(m_pills);
    pills->setContentsMargins(0, 0, 0, 0);
    pills->setSpacing(10);
    m_languagePill = new DictationPill(
        {}, [this] { chooseLanguage(); }, m_pills);
    m_languagePill->setObjectName(u"dictation-language-pill"_s);
    m_enginePill = new DictationPill(
        {}, [this] { chooseEngine(); }, m_pills);
    m_enginePill->setObjectName(u"dictation-engine-pill"_s);
    m_statusPill = new DeskPill(QString(), PillTone::gray, {.icon = u"download"_s}, m_pills);
    m_statusPill->setObjectName(u"dictation-listening-pill"_s);
    m_statusPill->setAccessibleDescription(u"live"_s);
    pills->addWidget(m_languagePill);
    pills->addWidget(m_enginePill);
    pills->addWidget(m_statusPill);
    pills->addStretch(1);
    column->addWidget(m_pills);

    m_penBanner = new DictationBanner({.icon = u"pen"_s, .message = QString()}, this);
    m_penBanner->setObjectName(u"dictation-pen-banner"_s);
    m_penBanner->hide();
    column->addWidget(m_penBanner);
    m_cardSlot = makeSlot(this);
    column->addWidget(m_cardSlot);

    m_field = new DictationTranscript;
    m_field->setObjectName(u"dictation-field"_s);
    m_field->setPlaceholderText(texts.dictationPlaceholder());
    QFont fieldFont = m_field->font();
    fieldFont.setPixelSize(17);
    m_field->setFont(fieldFont);
    m_field->document()->setDocumentMargin(0);
    // Mouse presses on a text edit arrive at its viewport, not at the edit itself, so eventFilter
    // has to be installed there.
    m_field->viewport()->installEventFilter(this);
    column->addWidget(new DeskTextAreaBox(m_field, {14, 10, 6, 10}, this), 1);

    m_noticeSlot = makeSlot(this);
    column->addWidget(m_noticeSlot);

    // The outer columns share the spare width equally, which keeps the microphone near the middle
    // while the time and the word count change.
    auto *bottom = new QGridLayout;
    bottom->setColumnStretch(0, 1);
    bottom->setColumnStretch(2, 1);
    m_elapsed = new DictationElapsed([this] { return m_sitting->listeningTime(); },
                                     DeskType::mono(0xFF8E8E93, 13.5), m_settings.sitting.timers, this);
    m_elapsed->setObjectName(u"dictation-elapsed"_s);
    bottom->addWidget(m_elapsed, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_mic = new DictationMicButton(this);
    m_mic->setObjectName(u"dictation-mic"_s);
    m_mic->setLevels(&m_sitting->levels());
    m_mic->setOnTap([this] { toggle(); });
    bottom->addWidget(m_mic, 0, 1, Qt::AlignCenter);
    auto *words = new DeskInkLabel(
        QString(), 13, QFont::Normal, [](const DeskColors &c) { return c.text2; }, this);
    words->setObjectName(u"dictation-words"_s);
    m_words = words;
    bottom->addWidget(m_words, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(bottom);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { leave(); });
    // The shortcuts work only while the focus is on the panel or inside it, so they do not fire
    // for the window behind.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    auto *toggleKeys = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), this,
                                     [this] { toggle(); });
    toggleKeys->setContext(Qt::WidgetWithChildrenShortcut);
    new SaveShortcut(this, [this] { save(); });

    // A pen from the settings takes precedence over the one from the setup. Without a script id
    // there is no stored text to hold, so the cubit gets no pen at all.
    DictationPen *pen = m_settings.pen ? m_settings.pen : static_cast<DictationPen *>(setup.pen());
    m_cubit = std::make_unique<DictationCubit>(m_inputs.scriptId ? pen : nullptr, setup.repository(), *this,
                                               m_inputs.scriptId, *m_sitting, m_inputs.title,
                                               m_settings.cubit);

    const auto repaint = [this] { refresh(); };
    // The connections are collected so that shutDown can cut them all before it closes the objects
    // that send the signals.
    m_connections << connect(&setup.prefs(), &Observable::changed, this, repaint)
                  << connect(&setup.models(), &SpeechModelManager::changes, this, repaint)
                  << connect(m_sitting.get(), &DictationSittingCubit::changed, this, repaint)
                  << connect(m_cubit.get(), &DictationCubit::changed, this, repaint)
                  << connect(m_field, &DictationTranscript::shown, this, repaint)
                  << connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
                         // Pasted or typed text beyond the limit is cut at a whole grapheme.
                         const QString text = m_field->text();
                         // Showing the cut text can raise textChanged again from inside this
                         // handler; the size test ends that once the text is within the limit. The
                         // caret goes to the end of what is left.
                         if (text.size() > dictationFieldLimit) {
                             const QString cut = cutToDictationLimit(text);
                             m_field->show(cut, {cut.size(), cut.size()});
                         }
                         refresh();
                     });
    EngineLifecycle *lifecycle = &EngineLifecycle::of(*m_inputs.engine);
    // Both sources, Qt's application state and the engine's lifecycle, feed this one handler,
    // which reads the two afresh each time. Neither signal therefore has to carry a value.
    const auto appStateChanged = [this, lifecycle = QPointer(lifecycle)] {
        m_cubit->appStateChanged(dictationAppStateOf(QGuiApplication::applicationState(),
                                                     !lifecycle || lifecycle->foreground()));
    };
    m_connections << connect(qApp, &QGuiApplication::applicationStateChanged, this, appStateChanged)
                  << connect(lifecycle, &Observable::changed, this, appStateChanged);

    // Paints once before loading starts, so that the panel shows its loading state from the
    // beginning. A panel without a script id has nothing to load.
    refresh();
    if (m_inputs.scriptId)
        load();
}

DictationPanel::~DictationPanel()
{
    // Gone with its modal layer: nobody is left to hear an outcome.
    if (!m_closed)
        shutDown();
}

QString DictationPanel::text() const
{
    return m_field->text();
}

DictationSelection DictationPanel::selection() const
{
    const TextSpan span = m_field->selection();
    return {span.start, span.end};
}

bool DictationPanel::focused() const
{
    return m_field->hasFocus();
}

// Describes what the next sitting should listen with. A variant stored in the script is used once
// the script is loaded; the tag then gets hyphens in place of underscores, so pt_BR becomes pt-BR.
DictationRecogniserChoice DictationPanel::recogniser() const
{
    std::optional<QString> stored;
    if (const auto &script = m_cubit->state().script)
        if (const QString *variant = script->languageVariants().find(m_languageCode))
            stored = *variant;
    return {.engineId = engineFor(m_languageCode),
            .languageCode = m_languageCode,
            .languageTag
            = resolveLanguageVariant(m_languageCode, stored, m_settings.variants).replace(u'_', u'-')};
}

void DictationPanel::open(const Script &script)
{
    if (m_closed)
        return;
    // For a title only the language is taken from the script. The script's text must not reach the
    // field, which here holds the title's words.
    if (m_inputs.title) {
        if (!m_languagePicked)
            m_languageCode
                = dictationLanguageAt(script, std::nullopt, offeredLanguages()).value_or(m_languageCode);
        refresh();
        return;
    }
    const QString &text = dictationStoredText(script);
    // The requested offset may not fit the text, so it is clamped: offset 25 in a text of 10
    // characters gives 10. With no offset the caret goes to the end.
    const qsizetype caret = std::clamp<qsizetype>(m_inputs.offset.value_or(text.size()), 0, text.size());
    // A language the user picked while the script was loading is kept; otherwise the one at the
    // caret decides, with the current one as the fallback.
    if (!m_languagePicked)
        m_languageCode = dictationLanguageAt(script, caret, offeredLanguages()).value_or(m_languageCode);
    m_field->show(text, {caret, caret});
    m_field->setFocus();
    refresh();
}

QCoro::Task<std::optional<DictationAnswer>> DictationPanel::ask()
{
    // A closed or hidden panel cannot show a question, so the caller gets no answer at once
    // instead of waiting for one.
    if (m_closed || !isVisible())
        co_return std::nullopt;
    // The callbacks share ownership of this answer and do not capture the panel, so they can still
    // complete it after the panel has been deleted.
    const auto answer = InlineOneShot<std::optional<DictationAnswer>>::make();
    // Kept in a member so that shutDown can close a question that is still open.
    m_question = showDictationLeaveQuestion(
        this,
        {.onDelete = [answer] { answer->complete(DictationAnswer::remove); },
         .onSave = [answer] { answer->complete(DictationAnswer::save); },
         .onDismissed = [answer] { answer->complete(std::nullopt); }});
    // A question closed along with the panel answers none, even after the panel is gone.
    QObject::connect(m_question, &QObject::destroyed, [answer] { answer->complete(std::nullopt); });
    co_return co_await answer->wait();
}

void DictationPanel::begin()
{
    // A new attempt starts without the notice of the last failure.
    m_notice.reset();
    refresh();
}

void DictationPanel::failed(VoiceCause cause, const std::optional<DictationError> &error)
{
    showFailure(cause, error);
}

// The error is taken by value because the coroutine may suspend below, and a reference passed by
// the caller could be gone when it resumes.
QCoro::Task<> DictationPanel::showFailure(VoiceCause cause, std::optional<DictationError> error)
{
    // The panel can be deleted during the wait. The weak pointer has to be tested before any
    // member is read, and that includes m_closed.
    QPointer<DictationPanel> self(this);
    // Only the two permission causes need the extra query, which decides between the microphone's
    // own wording and the general one; other causes go on without waiting.
    bool microphoneAlone = false;
    if (cause == VoiceCause::permission || cause == VoiceCause::speechPermission)
        microphoneAlone = co_await microphoneAloneRefused();
    if (!self || m_closed)
        co_return;
    m_notice = dictationFailureNotice(l10n::l10n(this),
                                      {.cause = cause,
                                       .error = std::move(error),
                                       .packsExist = packsExist(),
                                       .microphoneAlone = microphoneAlone},
                                      m_settings.platform);
    // refreshNotice needs the cause later to decide on a report, and the notice itself does not
    // carry it.
    m_noticeCause = cause;
    refresh();
}

void DictationPanel::show(const DictationShown &shown)
{
    if (m_closed)
        return;
    m_field->show(shown.text, {shown.selection.start, shown.selection.end}, shown.tail);
    if (!shown.follow)
        return;
    // The view follows the end only while dictation goes to the end of the text.
    QTimer::singleShot(0, this, [this, caret = shown.caret] {
        // Runs from a zero timer, so that the layout can catch up with the new text before the
        // scroll bar's maximum is read. One character after the caret is tolerated: in a text of
        // 120, carets 119 and 120 follow the end, while 118 leaves the view where it is.
        if (!m_closed && caret >= m_field->text().size() - 1)
            m_field->verticalScrollBar()->setValue(m_field->verticalScrollBar()->maximum());
    });
}

std::optional<DictationNotice> DictationPanel::shownNotice() const
{
    // While the sitting reports that it hears nothing, that notice covers a stored one; the stored
    // notice shows again once the state clears.
    if (m_sitting->state().deaf)
        return dictationDeafNotice(l10n::l10n(this), packsExist());
    return m_notice;
}

std::optional<QString> DictationPanel::penBannerText() const
{
    if (!locked())
        return std::nullopt;
    return lockReason();
}

QString DictationPanel::engineInUse() const
{
    // A running sitting names its own engine, which can differ from the one the preferences would
    // choose now.
    return m_sitting->state().engineId.value_or(engineFor(m_languageCode));
}

void DictationPanel::toggle()
{
    if (m_closed)
        return;
    // The toggle has to come first in the condition, because it must run whether or not a notice
    // is shown. The notice goes only when the toggle reports success.
    if (m_cubit->toggleListening() && m_notice) {
        m_notice.reset();
        refresh();
    }
}

void DictationPanel::save()
{
    if (!m_closed)
        runSave();
}

void DictationPanel::leave()
{
    if (!m_closed)
        runLeave();
}

void DictationPanel::requestClose()
{
    if (m_closed)
        return;
    // Closes at once, without an outcome, if the cubit allows it for the present text; otherwise
    // takes the same way out as the close button.
    if (m_cubit->mayPopNow(text()))
        finish(std::nullopt);
    else
        leave();
}

QCoro::Task<> DictationPanel::load()
{
    // The panel may be deleted while the cubit is loading, and exit may only be called on a panel
    // that still exists. runSave and runLeave follow the same pattern.
    QPointer<DictationPanel> self(this);
    const std::optional<DictationExit> result = co_await m_cubit->load();
    if (self)
        exit(result);
}

QCoro::Task<> DictationPanel::runSave()
{
    QPointer<DictationPanel> self(this);
    const std::optional<DictationExit> result = co_await m_cubit->save();
    if (self)
        exit(result);
}

QCoro::Task<> DictationPanel::runLeave()
{
    QPointer<DictationPanel> self(this);
    const std::optional<DictationExit> result = co_await m_cubit->leave();
    if (self)
        exit(result);
}

void DictationPanel::exit(const std::optional<DictationExit> &exit)
{
    // An empty result means there is nothing to act on and the panel stays open. The second test
    // covers a panel that was closed while the coroutine was waiting.
    if (!exit || m_closed)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    std::visit(Overloaded{
                   [&](const DictationLeftWithCopy &left) {
                       // The copy and its message come before finish, since closing may delete the
                       // panel whose members they use.
                       if (left.text) {
                           QGuiApplication::clipboard()->setText(*left.text);
                           m_inputs.notices.show(texts.analyticsIdCopied(), NoticeTone::success);
                       }
                       if (left.script)
                           finish(DictationEdited{*left.script, editedCaret(*left.script)});
                       else
                           finish(std::nullopt);
                   },
                   [&](const DictationSaved &saved) { finish(DictationNewText{saved.scriptId}); },
                   [&](const DictationTitleBack &back) { finish(DictationTitleWords{back.words}); },
                   [&](const DictationBack &back) {
                       // With a script the caller gets the edited text and a caret; without one
                       // the panel closes with no outcome.
                       if (back.script)
                           finish(DictationEdited{*back.script, editedCaret(*back.script)});
                       else
                           finish(std::nullopt);
                   },
                   [&](const DictationStay &stay) {
                       // The one result that keeps the panel open. The notice names who holds the
                       // text if it is locked and gives a general error otherwise; neither offers
                       // a remedy.
                       m_notice = DictationNotice{stay.trouble == DictationTrouble::locked
                                                      ? lockReason()
                                                      : texts.prompterError(),
                                                  std::nullopt};
                       refresh();
                   },
               },
               *exit);
}

qsizetype DictationPanel::editedCaret(const Script &script) const
{
    // The field's caret can lie beyond the end of the stored text when the two differ in length:
    // an insertion point of 12 in a stored text of 10 gives 10.
    return std::min(dictationInsertAt(text(), selection()), dictationStoredText(script).size());
}

void DictationPanel::finish(std::optional<DictationOutcome> outcome)
{
    if (m_closed)
        return;
    // The panel is shut down before the caller hears of it, because the callback may delete the
    // panel.
    shutDown();
    // Moving the callback into a local keeps it alive while it runs, even if it deletes the panel,
    // and leaves the member empty so that it cannot be called twice.
    if (const Close close = std::exchange(m_close, nullptr))
        close(std::move(outcome));
}

void DictationPanel::shutDown()
{
    // Set before anything else, so that whatever the steps below set off finds the panel closed
    // and returns early.
    m_closed = true;
    // Cut before the cubit and the sitting are closed, so that a change signal sent while they
    // close does not reach the panel.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // Closing the question with no answer lets a pending ask resume instead of waiting for a click
    // that can no longer come.
    if (m_question)
        m_question->closeWith({});
    DesktopActivity::of(*m_inputs.engine).end(DesktopActivity::dictation.toString());
    m_cubit->close();
    m_sitting->close();
    m_elapsed->setListening(false);
}

void DictationPanel::chooseLanguage()
{
    // The language is fixed for as long as a sitting runs; refresh disables the pill to match.
    if (m_closed || listeningActive())
        return;
    QPointer<DictationPanel> self(this);
    showDictationLanguageList(this, offeredLanguages(), m_languageCode, [self](std::optional<QString> code) {
        // The list can report after the panel has been closed or deleted, or without a choice; in
        // each case nothing changes.
        if (!self || self->m_closed || !code)
            return;
        // Set even when the current language is picked again, because that too is a decision which
        // open must not override when the script arrives.
        self->m_languagePicked = true;
        if (*code != self->m_languageCode) {
            self->m_languageCode = *code;
            self->m_inputs.setup.prefs().setLanguage(*code);
        }
        self->refresh();
    });
}

void DictationPanel::chooseEngine()
{
    if (m_closed || listeningActive())
        return;
    QPointer<DictationPanel> self(this);
    // The list works on the language it was opened for. Its callbacks hold this copy, so a later
    // change of m_languageCode cannot send a choice to the wrong language.
    const QString language = m_languageCode;
    const std::optional<SpeechModelSpec> offer = m_inputs.setup.engines().dictationPunctuationOffer(language);
    DesktopDictationPrefs *prefs = &m_inputs.setup.prefs();
    showDictationEngineList(
        this, m_inputs.setup,
        {.language = language,
         .current = [self, language] { return self ? self->engineFor(language) : QString(); },
         .onChoose = [prefs, language](const QString &id) { prefs->setEngineFor(language, id); },
         .recommended = offer ? std::optional(offer->id) : std::nullopt});
}

void DictationPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The modal layer takes the keys when it opens; the field starts with them.
    if (!m_shownOnce) {
        // Later shows leave the focus alone, so the field does not pull it away from another
        // control.
        m_shownOnce = true;
        m_field->setFocus();
    }
}

void DictationPanel::keyPressEvent(QKeyEvent *event)
{
    // Keys the field does not use stay in the panel: the modal layer
    // behind it must not close the card on its own.
    event->accept();
}

bool DictationPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A tap into the field while listening stops the sitting, so that the user can edit.
    if (watched == m_field->viewport() && event->type() == QEvent::MouseButtonPress && listeningActive())
        m_sitting->stop();
    // The press is passed on even when it stops the sitting, so the same click also places the
    // caret in the field.
    return QWidget::eventFilter(watched, event);
}

// Languages for which no engine is offered are left out; the rest keep the order of the name
// table.
QStringList DictationPanel::offeredLanguages() const
{
    QStringList offered;
    for (const DictationLanguage &language : nativeLanguageNames())
        if (!m_inputs.setup.engines().dictationEngines(language.code).isEmpty())
            offered.append(language.code);
    return offered;
}

QString DictationPanel::engineFor(const QString &language) const
{
    // The stored preference is handed over together with the language, so the engines decide what
    // happens if it is missing.
    return m_inputs.setup.engines().dictationEngineFor(language, m_inputs.setup.prefs().engineFor(language));
}

QString DictationPanel::engineName(const QString &engineId) const
{
    // An id that belongs to no pack is shown under the system voice's name.
    if (const std::optional<SpeechModelSpec> pack = DesktopVoiceEngines::specOf(engineId))
        return packOptionName(l10n::l10n(this), *pack);
    return l10n::l10n(this).readingVoiceSystem();
}

bool DictationPanel::listeningActive() const
{
    // The sitting counts as active for as long as its state names an engine, whatever the phase.
    return m_sitting->state().engineId.has_value();
}

bool DictationPanel::locked() const
{
    // Locked covers two cases: someone else holds the text, or the copy shown here is stale.
    return m_cubit->state().heldBy.has_value() || m_cubit->state().stale;
}

bool DictationPanel::loaded() const
{
    return !m_cubit->state().loading;
}

bool DictationPanel::packsExist() const
{
    return DesktopPackPolicy::forLanguage(m_languageCode).has_value();
}

QString DictationPanel::lockReason() const
{
    const DictationState &state = m_cubit->state();
    // The present holder is named first. In the stale case there may be none any more, so the last
    // known holder is used, and a general error if that is missing too.
    const std::optional<QString> holder = state.heldBy ? state.heldBy : state.lastHolder;
    return holder ? l10n::l10n(this).editorRemoteEditingBanner(*holder) : l10n::l10n(this).prompterError();
}

void DictationPanel::runRemedy(VoiceRemedy remedy)
{
    QPointer<DictationPanel> self(this);
    openVoiceRemedy(remedy,
                    {.launcher = m_settings.launcher,
                     .openVoiceSettings = m_settings.openVoiceSettings
                         ? m_settings.openVoiceSettings
                         : std::function<void()>([self] {
                               if (self)
                                   showSettingsModal(self, SettingsSection::voice);
                           })});
}

// Repaints the whole panel from the current state and can be called at any time and any number of
// times. The costly parts, the banners and the card, are rebuilt only when their content has
// changed.
void DictationPanel::refresh()
{
    if (m_closed)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DictationSittingState &sitting = m_sitting->state();
    const bool active = listeningActive();
    const bool isLoaded = loaded();

    m_pills->setVisible(isLoaded);
    // The code itself stands in when the table has no name for the language.
    QString languageName = m_languageCode;
    for (const DictationLanguage &language : nativeLanguageNames())
        if (language.code == m_languageCode)
            languageName = language.name;
    m_languagePill->setContent({.label = texts.dictationLanguage(),
                                .value = languageName,
                                .icon = u"globe"_s,
                                .shortText = m_languageCode.toUpper(),
                                .enabled = !active,
                                .accent = true});
    const QString engine = engineName(engineInUse());
    m_enginePill->setContent({.label = texts.speechModelLabel(),
                              .value = engine,
                              .icon = u"waveform"_s,
                              .shortText = engine,
                              .enabled = !active,
                              .accent = false});
    if (sitting.phase == DictationPhase::preparing) {
        // A missing fraction counts as 0, and 0.456 shows as 46 percent.
        m_statusPill->setLabel(texts.preparingPercent(qRound(sitting.preparing.value_or(0) * 100)));
        m_statusPill->setTone(PillTone::gray);
        m_statusPill->setIcon(u"download"_s);
        m_statusPill->show();
    } else if (sitting.phase == DictationPhase::listening && !sitting.deaf) {
        m_statusPill->setLabel(texts.watchStatusListening());
        m_statusPill->setTone(PillTone::accent);
        m_statusPill->setIcon(u"record"_s);
        m_statusPill->show();
    } else {
        // Also reached while the phase is listening but nothing is heard; the notice below speaks
        // for that case.
        m_statusPill->hide();
    }

    const std::optional<QString> pen = penBannerText();
    // The banner gets its message when it is made, so a new text needs a new banner, while an
    // unchanged one keeps the widget it has.
    if (pen.value_or(QString()) != m_penBanner->message()) {
        auto *banner = new DictationBanner({.icon = u"pen"_s, .message = pen.value_or(QString())}, this);
        banner->setObjectName(u"dictation-pen-banner"_s);
        // replaceWidget puts the new banner in the old one's place and hands back the old layout
        // item, which now belongs to the caller, hence the delete. The old widget is not deleted
        // by this and is disposed of below.
        delete layout()->replaceWidget(m_penBanner, banner);
        m_penBanner->setObjectName(QString());
        m_penBanner->hide();
        m_penBanner->deleteLater();
        m_penBanner = banner;
    }
    m_penBanner->setVisible(pen.has_value());

    refreshCard();

    const bool isLocked = locked();
    // Typing is possible only when the text is loaded, no sitting is running and nobody else holds
    // it. A stale copy is shut out on the next line, so it stays read-only even after the holder
    // has gone.
    const bool mayEdit = !active && isLoaded && !m_cubit->state().heldBy;
    m_field->setReadOnly(!mayEdit || m_cubit->state().stale);

    refreshNotice();

    m_elapsed->setListening(sitting.phase == DictationPhase::listening);
    m_mic->setRecording(sitting.recording());
    m_mic->setListening(sitting.phase == DictationPhase::listening);
    // Progress is set only in the preparing phase, where a missing fraction becomes 0 and makes
    // the ring spin. In other phases the empty value removes the ring.
    m_mic->setProgress(sitting.phase == DictationPhase::preparing
                           ? std::optional(sitting.preparing.value_or(0))
                           : std::nullopt);
    m_mic->setLabel(sitting.engineId ? texts.recordStop() : texts.recordStart());
    m_mic->setEnabled(!isLocked);
    // While locked the button lets mouse events through to the panel beneath it, in addition to
    // being disabled.
    m_mic->setAttribute(Qt::WA_TransparentForMouseEvents, isLocked);
    // Locked, the button stays in sight but plainly out of use.
    if (isLocked != (m_mic->graphicsEffect() != nullptr)) {
        // The presence of the effect serves as the record of the dimmed state, so a refresh
        // without a change of lock leaves the effect alone.
        if (isLocked) {
            auto *dim = new QGraphicsOpacityEffect(m_mic);
            dim->setOpacity(DictationPill::disabledOpacity);
            m_mic->setGraphicsEffect(dim);
        } else {
            // The widget owns its effect, and setting null deletes the one in place.
            m_mic->setGraphicsEffect(nullptr);
        }
    }

    // Without any words the label is emptied instead of showing a zero.
    const qsizetype spoken = spokenWordCount(text());
    static_cast<QLabel *>(m_words)->setText(spoken > 0 ? texts.dictationWordsCount(int(spoken)) : QString());
}

void DictationPanel::refreshNotice()
{
    const std::optional<DictationNotice> notice = shownNotice();
    // Follows the same precedence as shownNotice, so that the cause belongs to the notice on show.
    const std::optional<VoiceCause> cause = m_sitting->state().deaf ? std::optional(VoiceCause::deaf)
                                                                    : m_noticeCause;
    // Fault reporting offers no report from here yet.
    const bool report = notice && cause && offersReport(VoiceTrouble{.cause = *cause}, ReportOffered());
    // Everything that shapes the banner goes into this key. Refreshes are frequent, for instance
    // with each typed character, and rebuilding the banner each time would take away a button the
    // user is about to press.
    const QString key = notice ? notice->message + u'\n'
            + (notice->remedy ? enumName(*notice->remedy) : QString()) + (report ? u"\nreport"_s : QString())
                               : QString();
    if (key == m_noticeShown)
        return;
    // Stored before the early return below, so that clearing the slot is remembered as well and is
    // not repeated.
    m_noticeShown = key;
    if (!notice) {
        fillSlot(m_noticeSlot, nullptr);
        m_noticeBanner = nullptr;
        return;
    }
    const std::optional<VoiceRemedy> remedy = notice->remedy;
    QPointer<DictationPanel> self(this);
    m_noticeBanner = new DictationBanner({.icon = u"warn"_s,
                                          .message = notice->message,
                                          .actionLabel = remedy
                                              ? std::optional(dictationRemedyLabel(l10n::l10n(this), *remedy))
                                              : std::nullopt,
                                          .actionKey = u"dictation-notice-action"_s,
                                          .onAction =
                                              [self, remedy] {
                                                  // The click may come after the panel has gone, so
                                                  // both the panel and the remedy are tested first.
                                                  if (self && remedy)
                                                      self->runRemedy(*remedy);
                                              },
                                          .onReport = {}},
                                         m_noticeSlot);
    m_noticeBanner->setObjectName(u"dictation-notice"_s);
    fillSlot(m_noticeSlot, m_noticeBanner);
}

// Picks between two cards. A pack the user chose that is being downloaded or upgraded shows its
// progress; if no engine was chosen, a pack with punctuation may be offered. With neither, or
// before loading is done, the slot stays empty.
void DictationPanel::refreshCard()
{
    std::optional<SpeechModelSpec> pack;
    bool downloading = false;
    if (loaded()) {
        DictationSetup &setup = m_inputs.setup;
        const std::optional<QString> chosen = setup.prefs().engineFor(m_languageCode);
        const std::optional<SpeechModelSpec> chosenPack = chosen ? DesktopVoiceEngines::specOf(*chosen)
                                                                 : std::nullopt;
        if (chosenPack) {
            // The state is kept in a local because the pointer on the next line points into it.
            const ModelState state = setup.models().stateOf(*chosenPack);
            const auto *installed = std::get_if<ModelInstalled>(&state);
            // An upgrade of an installed pack counts as a download as well, which its progress
            // value tells apart from an idle pack.
            if (std::holds_alternative<ModelDownloading>(state)
                || (installed && installed->upgradeProgress)) {
                pack = chosenPack;
                downloading = true;
            }
        }
        // Any explicit choice of engine rules out the offer, and so does having closed the card
        // for this language before.
        if (!pack && !chosen && !setup.prefs().punctuationHidden(m_languageCode)) {
            const std::optional<SpeechModelSpec> offer = setup.engines().dictationPunctuationOffer(
                m_languageCode);
            // The offer is worthwhile only if the engine in use does not punctuate this language
            // by itself, and only while the pack is absent or outdated.
            if (offer && !setup.engines().dictationPunctuates(engineInUse(), m_languageCode)) {
                const ModelState state = setup.models().stateOf(*offer);
                const auto *installed = std::get_if<ModelInstalled>(&state);
                if (!installed || installed->outdated)
                    pack = offer;
            }
        }
    }
    // The key holds pack, kind and language: a pack p1 for German gives p1:offer:de, and
    // p1:picked:de once it is chosen and downloading. A change in any part rebuilds the card.
    const QString key = pack ? pack->id + (downloading ? u":picked"_s : u":offer"_s) + u':' + m_languageCode
                             : QString();
    if (key == m_cardShown)
        return;
    m_cardShown = key;
    // Dropped before the slot is cleared, so the member does not point to a card that is about to
    // be deleted.
    m_card = nullptr;
    if (!pack) {
        fillSlot(m_cardSlot, nullptr);
        return;
    }
    // The close callback holds the preferences and a copy of the language, not the panel, so it
    // hides the offer for the language the card was made for.
    DesktopDictationPrefs *prefs = &m_inputs.setup.prefs();
    m_card = new DictationPunctuationCard(
        {.models = &m_inputs.setup.models(),
         .pack = *pack,
         .language = m_languageCode,
         .downloading = downloading,
         .onClose = [prefs, language = m_languageCode] { prefs->hidePunctuation(language); }},
        m_cardSlot);
    fillSlot(m_cardSlot, m_card);
}

} // namespace kestrovale
