/*
 * Drives a real dictation panel over a test window and checks what its user and its caller see:
 * caret, language, notices, punctuation card, pen lock and the outcome it closes with. A test
 * prepares `settings` and the stores, calls `open()`, acts, and drains the event queue before it
 * looks. Outcomes arrive through a callback into a list, and the panel's timers run on a clock
 * that the test advances. The last two tests open no panel and cover the entry points around it.
 */
#include "dictation_view_fixture.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/notice_host_model.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desktop_dictation/dictation_languages.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/dictation/dictation_pen.h"
#include "kestrovale/dictation_view/dictation_banner.h"
#include "kestrovale/dictation_view/dictation_panel.h"
#include "kestrovale/dictation_view/dictation_pill.h"
#include "kestrovale/dictation_view/dictation_punctuation_card.h"
#include "kestrovale/dictation_view/dictation_transcript.h"
#include "kestrovale/dictation_view/editor_dictation_door.h"
#include "kestrovale/dictation_view/show_dictation_panel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// An engine that starts and stops when the test says; its stream stays
/// open without events, so the sitting keeps it as starting.
class HeldEngine final : public SpeechRecognitionEngine
{
public:
    // The one-shot is shared with the fixture, which completes it to let the engine stop.
    explicit HeldEngine(std::shared_ptr<InlineOneShot<bool>> release) : m_release(std::move(release)) {}
    std::unique_ptr<RecognitionStream> start(const QString &, PcmAudioSource *) override
    {
        return std::make_unique<RecognitionStream>([] {});
    }
    // Suspends until the test completes `release`. The local copy lives in the coroutine frame and
    // keeps the one-shot alive even if the engine is destroyed during the wait.
    QCoro::Task<> stop() override
    {
        const auto release = m_release;
        co_await release->wait();
    }
    QCoro::Task<> reset() override { co_return; }

private:
    std::shared_ptr<InlineOneShot<bool>> m_release;
};

/// A pen another device may take while the panel is open.
class SharedPen final : public DictationPen
{
public:
    void take(const QString &) override {}
    void giveBack(const QString &) override {}
    std::optional<QString> holderElsewhere(const QString &) const override { return holder; }
    // An empty device frees the pen. The holder is stored before `changed` goes out, so a listener
    // that asks back gets the new answer.
    void setHolder(std::optional<QString> device)
    {
        holder = std::move(device);
        Q_EMIT changed();
    }

    std::optional<QString> holder;
};

// Adds a notice host, panel settings and a record of outcomes to the base fixture. The settings
// are handed over in `open()`, so changes to them belong before it.
class DictationPanelTest : public DictationViewTest
{
protected:
    DictationPanelTest()
    {
        notices = new KestrovaleNoticeHost(root.get());
        // Platform and locale are fixed so that remedies and opening language do not depend on the
        // machine running the tests; `en_GB` opens in `en`.
        settings.platform = SettingsPlatform::windows;
        settings.systemLocale = u"en_GB"_s;
        settings.openVoiceSettings = [this] { ++voiceSettingsOpened; };
        // Sitting and cubit share one clock, so their timeouts pass when a test advances it,
        // without real waiting.
        settings.sitting.timers = clock;
        settings.sitting.clock = clock;
        settings.cubit.timers = clock;
    }
    // `root` is not a member of this class but of its base, so it would outlive `pen`. Deleting
    // its child widgets here, and draining what they left queued, happens while the members below
    // still exist.
    ~DictationPanelTest() override
    {
        // The panels go before the pen they hold.
        qDeleteAll(root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
    }

    // The id is fixed at `s1`, so putting a second script made here replaces the first; that is
    // how a change from elsewhere is acted out.
    static Script stored(const QString &text)
    {
        return MemoryScriptRepository::script(u"s1"_s, u"Talk"_s, text);
    }

    /// Opens a panel over the window; the outcome lands in `outcomes`.
    DictationPanel *open(std::optional<QString> scriptId, std::optional<qsizetype> offset = std::nullopt,
                         bool title = false)
    {
        shownOver = showDictationPanel(
            root.get(),
            {.engine = engine.get(),
             .setup = setup(),
             .scriptId = std::move(scriptId),
             .offset = offset,
             .title = title,
             .notices = KestrovaleNotices::of(root.get())},
            [this](std::optional<DictationOutcome> outcome) { outcomes.append(std::move(outcome)); },
            settings);
        // Lets the script load before the panel is returned, unless a test has put a gate on the
        // repository.
        drainEvents();
        return panel();
    }
    /// The panel opened last.
    DictationPanel *panel() const
    {
        // `shownOver` clears itself when the overlay is deleted, so after that this gives null
        // instead of a stale pointer.
        return shownOver ? shownOver->findChild<DictationPanel *>(u"dictation-panel"_s) : nullptr;
    }
    int busy() const { return DesktopActivity::of(*engine).count(u"dictation"_s); }
    /// Engines that hold their stop until `release` completes.
    void holdEngines()
    {
        // Call this before `open()`. Resolving gives the fixed id `system`, so the run does not
        // depend on installed packs.
        settings.sitting.resolveEngineId =
            [](const QString &, const std::optional<QString> &) -> Result<QString, DictationError> {
            return u"system"_s;
        };
        settings.sitting.dictate =
            [this](const QString &, const std::optional<QString> &,
                   bool) -> Result<std::unique_ptr<SpeechRecognitionEngine>, DictationError> {
            // Engines made here share `release`, so one completion lets go of whichever stops wait
            // on it.
            return std::unique_ptr<SpeechRecognitionEngine>(std::make_unique<HeldEngine>(release));
        };
    }
    void type(const QString &text)
    {
        // Replaces the whole field and puts the caret at the end, so a test passes the full text
        // it wants, not an addition.
        panel()->field()->show(text, {text.size(), text.size()});
        drainEvents();
    }
    std::optional<NoticeEntryInfo> lastNotice() const
    {
        const std::optional<NoticeId> id = notices->model()->current();
        return id ? notices->model()->entry(*id) : std::nullopt;
    }

    KestrovaleNoticeHost *notices = nullptr;
    QPointer<DeskModalOverlay> shownOver;
    SharedPen pen;
    DictationPanelSettings settings;
    // Empty has two levels: no item means the panel has not closed yet, an item without a value
    // means it closed with nothing to hand back.
    QList<std::optional<DictationOutcome>> outcomes;
    int voiceSettingsOpened = 0;
    std::shared_ptr<InlineOneShot<bool>> release = InlineOneShot<bool>::make();
};

// The caret is kept within 0 and 12, the length of the text: 100 becomes 12 and -4 becomes 0. No
// offset means the end, not the start.
TEST_F(DictationPanelTest, TheCaretIsClampedToTheStoredText)
{
    const QString text = u"Hello there."_s;
    const struct {
        const char *name;
        std::optional<qsizetype> offset;
        qsizetype caret;
    } rows[] = {
        {"inside", 5, 5},
        {"beyond the end", 100, text.size()},
        {"negative", -4, 0},
        {"none", std::nullopt, text.size()},
    };
    repository->put(stored(text));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DictationPanel *shown = open(u"s1"_s, row.offset);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->field()->text(), text);
        EXPECT_EQ(shown->field()->selection(), (TextSpan{row.caret, row.caret}));
        EXPECT_TRUE(shown->field()->hasFocus());
        // Leaving with nothing typed still reports the script and the caret, so a caller can place
        // its own caret there.
        shown->leave();
        drainEvents();
        ASSERT_EQ(outcomes.size(), 1);
        // `takeFirst` also empties the list, which the size check of the next row relies on.
        EXPECT_EQ(outcomes.takeFirst(),
                  std::optional<DictationOutcome>(DictationEdited{stored(text), row.caret}));
    }
}

// The ways out are nothing, the id of a new script, words for a title, or the edited script. The
// rows share one repository, so their order matters.
TEST_F(DictationPanelTest, EachExitClosesWithItsOutcome)
{
    repository->put(stored(u"Hello there."_s));
    const struct {
        const char *name;
        std::optional<QString> scriptId;
        bool title;
        QString typed;
        bool save;
        // A predicate instead of a value, since the id of a newly saved script is not known
        // beforehand.
        std::function<bool(const std::optional<DictationOutcome> &)> expected;
    } rows[] = {
        {"a blank new text", std::nullopt, false, u"  "_s, false,
         [](const auto &outcome) { return !outcome; }},
        {"a saved new text", std::nullopt, false, u"Brand new words"_s, true,
         [this](const auto &outcome) {
             // `s1` and the new text make 2 scripts, which also shows that the blank text of the
             // row before was not stored.
             const auto *created = outcome ? std::get_if<DictationNewText>(&*outcome) : nullptr;
             return created && repository->scripts().size() == 2
                 && repository->scripts().last().id() == created->scriptId;
         }},
        {"title words", u"s1"_s, true, u"Evening talk"_s, false,
         [](const auto &outcome) {
             return outcome == std::optional<DictationOutcome>(DictationTitleWords{u"Evening talk"_s});
         }},
        {"a script written", u"s1"_s, false, u"Hello there. And more"_s, false,
         [](const auto &outcome) {
             // `Hello there.` has 12 units, and a space and `And more` add 9, so 21 is the end of
             // the text.
             const auto *edited = outcome ? std::get_if<DictationEdited>(&*outcome) : nullptr;
             return edited && edited->script.text() == u"Hello there. And more"_s && edited->caret == 21;
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DictationPanel *shown = open(row.scriptId, std::nullopt, row.title);
        ASSERT_TRUE(shown);
        type(row.typed);
        if (row.save)
            shown->save();
        else
            shown->leave();
        drainEvents();
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_TRUE(row.expected(outcomes.takeFirst()));
        EXPECT_FALSE(lastNotice()) << "nothing to copy";
    }
}

// If the stored script changes under the open panel, the stored text stands and the dictated text
// goes to the clipboard with a notice, so neither is lost.
TEST_F(DictationPanelTest, AScriptChangedMeanwhileLeavesWithTheTextOnTheClipboard)
{
    repository->put(stored(u"Hello there."_s));
    DictationPanel *shown = open(u"s1"_s);
    ASSERT_TRUE(shown);
    // Same id, other text and revision 2: to the panel, the script changed behind its back. This
    // comes before the typing, so the edit starts from an outdated text.
    repository->put(stored(u"Short"_s).copyWith({.rev = 2}));
    drainEvents();
    type(u"Hello there. Spoken words"_s);
    shown->leave();
    drainEvents();
    ASSERT_EQ(outcomes.size(), 1);
    const auto *edited = outcomes[0] ? std::get_if<DictationEdited>(&*outcomes[0]) : nullptr;
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->script.text(), u"Short"_s) << "the stored script, not the dictated one";
    // The caret stood at 25 in the typed text, but `Short` has 5 units; handed on unchanged, it
    // would point beyond the returned script.
    EXPECT_EQ(edited->caret, 5) << "at most the stored text's length";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Hello there. Spoken words"_s);
    const std::optional<NoticeEntryInfo> copied = lastNotice();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text, u"Copied"_s);
    EXPECT_EQ(copied->tone, NoticeTone::success);
}

// Loading a script sets the language from its text, but a choice made by hand before the load ends
// must win.
TEST_F(DictationPanelTest, APickDuringASlowLoadKeepsThePickedLanguage)
{
    const QString german
        = u"Guten Abend und herzlich willkommen in unserem kleinen Theater, wo wir heute lesen."_s;
    repository->put(stored(german));
    TestGate gate;
    // The gate holds back the repository's answer, so the panel is open and usable while the
    // script has not arrived.
    repository->getGate = &gate;
    DictationPanel *shown = open(u"s1"_s);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->languageCode(), u"en"_s) << "the system's language";
    shown->chooseLanguage();
    drainEvents();
    ASSERT_TRUE(overlay());
    auto *russian = overlay()->findChild<QWidget *>(u"dictation-language-ru"_s);
    ASSERT_TRUE(russian);
    QTest::mouseClick(russian, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(shown->languageCode(), u"ru"_s);
    EXPECT_EQ(prefs->language(), u"ru"_s);
    // Detached before it opens, so later reads do not go through it; the gate is a local and must
    // not stay referenced by the repository.
    repository->getGate = nullptr;
    gate.open();
    drainEvents();
    EXPECT_EQ(shown->field()->text(), german);
    EXPECT_EQ(shown->languageCode(), u"ru"_s) << "the loaded German script does not undo the pick";
}

TEST_F(DictationPanelTest, TheLoadedScriptSetsTheLanguageAtTheCaret)
{
    const QString english
        = u"Good evening and welcome to our little theatre, where tonight we read aloud. "
          "The whole company is here, and the doors will stay open until the very last word. "
          "Please take your seats and enjoy the evening with us."_s;
    const QString german = u"Guten Abend und herzlich willkommen in unserem kleinen Theater. "
                           "Heute lesen wir das ganze Stück laut vor."_s;
    repository->put(stored(english + u"\n\n"_s + german));
    // Neither language of the script, and not the system's either, so a German result has to come
    // from the text at the caret.
    prefs->setLanguage(u"ru"_s);
    drainEvents();
    // Position 217 is 212 units of English, 2 line breaks and 3 more, just inside the German
    // paragraph.
    DictationPanel *shown = open(u"s1"_s, english.size() + 5);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->languageCode(), u"de"_s);
    // The recogniser has to follow the panel's language, or it would listen in one language while
    // the pill names another.
    EXPECT_EQ(shown->recogniser().languageCode, u"de"_s);
    EXPECT_TRUE(shown->recogniser().languageTag.startsWith(u"de-"_s));
}

TEST_F(DictationPanelTest, FailuresShowTheirNoticeAndTheirRemedy)
{
    DictationPanel *shown = open(std::nullopt);
    ASSERT_TRUE(shown);
    // Looks the banner up anew at each call, as it comes and goes between the checks.
    const auto banner = [&] { return shown->findChild<DictationBanner *>(u"dictation-notice"_s); };
    EXPECT_FALSE(banner());

    shown->failed(VoiceCause::noConnection, std::nullopt);
    drainEvents();
    ASSERT_TRUE(banner());
    EXPECT_TRUE(banner()->message().endsWith(u" A language pack works offline."_s)) << "English has packs";
    ASSERT_TRUE(banner()->actionButton());
    EXPECT_EQ(banner()->actionButton()->objectName(), u"dictation-notice-action"_s);
    EXPECT_EQ(banner()->actionButton()->label(), u"Voice & engines"_s);
    EXPECT_FALSE(banner()->reportButton()) << "no report is offered from here yet";
    QTest::mouseClick(banner()->actionButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(voiceSettingsOpened, 1);

    shown->begin();
    drainEvents();
    // Passes whether the banner was removed or kept and hidden.
    EXPECT_FALSE(banner() && banner()->isVisible()) << "a new run clears the notice";
}

// The sentence is still shown; just the button is left out, as it would have no page to open.
TEST_F(DictationPanelTest, DictationSwitchedOffHasNoButtonWhereTheSystemHasNoPage)
{
    settings.platform = SettingsPlatform::linuxDesktop;
    DictationPanel *shown = open(std::nullopt);
    ASSERT_TRUE(shown);
    shown->failed(VoiceCause::dictationOff, std::nullopt);
    drainEvents();
    auto *banner = shown->findChild<DictationBanner *>(u"dictation-notice"_s);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->message(), *deskVoiceWhy(l10n::l10n(root.get()), VoiceCause::dictationOff, true));
    EXPECT_FALSE(banner->actionButton());
}

TEST_F(DictationPanelTest, ThePunctuationCardOffersAPackUntilClosedOrInstalled)
{
    // A language whose engine in use writes no punctuation while a pack that does is offered.
    const DictationSetup kept = setup();
    DesktopVoiceEngines &engines = kept.engines();
    QString language;
    for (const DictationLanguage &named : nativeLanguageNames())
        if (engines.dictationPunctuationOffer(named.code)
            && !engines.dictationPunctuates(engines.dictationEngineFor(named.code), named.code)
            && !engines.dictationEngines(named.code).isEmpty()) {
            language = named.code;
            break;
        }
    // If no language fits, the test fails here instead of passing with nothing checked.
    ASSERT_FALSE(language.isEmpty());
    const std::optional<SpeechModelSpec> offer = engines.dictationPunctuationOffer(language);
    prefs->setLanguage(language);
    DictationPanel *shown = open(std::nullopt);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->languageCode(), language);
    // Looks for a visible card, as a hidden one may remain among the children.
    // `isVisibleTo(shown)` asks whether it would show along with the panel, not whether the window
    // is on screen.
    const auto card = [&] {
        DictationPunctuationCard *found = nullptr;
        for (auto *each : shown->findChildren<DictationPunctuationCard *>(u"dictation-punctuation-card"_s))
            if (each->isVisibleTo(shown))
                found = each;
        return found && found->isVisibleTo(shown) ? found : nullptr;
    };
    ASSERT_TRUE(card());
    EXPECT_TRUE(card()->downloadButton()) << "an offer, not a download";

    // Installing takes the card away and forgetting the pack brings it back, so the offer follows
    // the pack's state while the panel is open.
    install(offer->id);
    EXPECT_FALSE(card()) << "installed and current: nothing to offer";
    forget(offer->id);
    ASSERT_TRUE(card());

    QTest::mouseClick(card()->closeButton(), Qt::LeftButton);
    drainEvents();
    // The refusal is kept in the preferences under the language, not just in the panel.
    EXPECT_TRUE(prefs->punctuationHidden(language));
    EXPECT_FALSE(card()) << "closed for the language";
}

TEST_F(DictationPanelTest, APickedPackThatDownloadsShowsItsDownloadInsteadOfTheOffer)
{
    const QStringList engines = setup().engines().dictationEngines(u"en"_s);
    ASSERT_FALSE(engines.isEmpty());
    const QString picked = engines.last();
    // Closes the offer beforehand, so a card that appears later must come from the download.
    prefs->hidePunctuation(u"en"_s);
    DictationPanel *shown = open(std::nullopt);
    ASSERT_TRUE(shown);
    const auto card = [&] {
        DictationPunctuationCard *found = nullptr;
        for (auto *each : shown->findChildren<DictationPunctuationCard *>(u"dictation-punctuation-card"_s))
            if (each->isVisibleTo(shown))
                found = each;
        return found && found->isVisibleTo(shown) ? found : nullptr;
    };
    EXPECT_FALSE(card()) << "the offer is closed";

    // The pack is made the engine for English before its download starts; that choice is what lets
    // the card appear despite the closed offer.
    prefs->setEngineFor(u"en"_s, picked);
    const auto transfer = startDownload(picked);
    moveTo(transfer, 0.3);
    ASSERT_TRUE(card()) << "the user's own pack, closed offer or not";
    EXPECT_FALSE(card()->downloadButton());
    EXPECT_TRUE(card()->stopButton());
    EXPECT_FALSE(card()->closeButton()) << "a picked download cannot be closed";
}

TEST_F(DictationPanelTest, WhileAnEngineRunsThePillsRestAndLeavingWaitsForTheStop)
{
    holdEngines();
    DictationPanel *shown = open(std::nullopt);
    ASSERT_TRUE(shown);
    auto *language = shown->findChild<DictationPill *>(u"dictation-language-pill"_s);
    auto *model = shown->findChild<DictationPill *>(u"dictation-engine-pill"_s);
    EXPECT_TRUE(language->content().enabled);
    EXPECT_TRUE(model->content().enabled);
    type(u"Words so far"_s);

    shown->toggle();
    drainEvents();
    ASSERT_TRUE(shown->sitting().hasEngine());
    EXPECT_FALSE(language->content().enabled);
    EXPECT_FALSE(model->content().enabled);
    language->press();
    model->press();
    // Called directly as well, because a disabled pill stops clicks but not other callers; the
    // panel itself must refuse.
    shown->chooseLanguage();
    drainEvents();
    // `overlay()` may find the panel's own overlay. Its content is then the card that holds the
    // panel, which does not count as a list.
    EXPECT_FALSE(overlay() && overlay()->content() != shown->parentWidget()) << "no list opens";

    QTest::keyClick(shown->field(), Qt::Key_Escape);
    drainEvents();
    EXPECT_TRUE(outcomes.isEmpty()) << "the route does not close at once while an engine runs";
    EXPECT_FALSE(shown->closed());
    // The engine lets go; its stream never ends, so the stop waits out its limit.
    release->complete(true);
    drainEvents();
    // Advances in steps of one second and drains after each, so that code woken by a timer can go
    // on and set its next one. The bound of 12 turns a stop that hangs into a failed check instead
    // of an endless loop.
    for (int step = 0; step < 12 && shown->sitting().hasEngine(); ++step) {
        clock->advance(std::chrono::seconds(1));
        drainEvents();
    }
    EXPECT_FALSE(shown->sitting().hasEngine());
    // Leaving has two stages: the engine must be gone first, and then the unsaved words of a new
    // text bring up the question. Saving gives the id of a new script as the outcome.
    auto *keep = root->findChild<DeskButton *>(u"dictation-leave-save"_s);
    ASSERT_TRUE(keep) << "then leaving asks about the dictated text";
    QTest::mouseClick(keep, Qt::LeftButton);
    drainEvents();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0] && std::holds_alternative<DictationNewText>(*outcomes[0]));
}

TEST_F(DictationPanelTest, APenHeldElsewhereLocksTheFieldAndTheMicrophoneAndNamesTheHolder)
{
    settings.pen = &pen;
    repository->put(stored(u"Hello there."_s));
    DictationPanel *shown = open(u"s1"_s);
    ASSERT_TRUE(shown);
    auto *mic = shown->findChild<QWidget *>(u"dictation-mic"_s);
    EXPECT_EQ(shown->penBannerText(), std::nullopt);
    EXPECT_FALSE(shown->field()->isReadOnly());
    EXPECT_FALSE(mic->testAttribute(Qt::WA_TransparentForMouseEvents));

    pen.setHolder(u"Anna's iPad"_s);
    drainEvents();
    EXPECT_EQ(shown->penBannerText(), u"Editing on Anna's iPad — read-only until they finish"_s);
    auto *banner = shown->findChild<DictationBanner *>(u"dictation-pen-banner"_s);
    ASSERT_TRUE(banner && banner->isVisibleTo(shown));
    EXPECT_EQ(banner->message(), *shown->penBannerText());
    EXPECT_TRUE(shown->field()->isReadOnly());
    // A widget with this attribute lets mouse events pass through, so clicks do not reach the
    // locked microphone.
    EXPECT_TRUE(mic->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(mic->graphicsEffect()) << "drawn faded";
    // Calls `toggle()` itself and so bypasses the mouse block: the panel must refuse to listen on
    // its own account, whoever asks.
    shown->toggle();
    drainEvents();
    EXPECT_FALSE(shown->sitting().hasEngine()) << "no listening under another device's pen";

    // Freeing the pen has to undo the lock in the open panel, without a new one.
    pen.setHolder(std::nullopt);
    drainEvents();
    EXPECT_EQ(shown->penBannerText(), std::nullopt);
    EXPECT_FALSE(shown->field()->isReadOnly());
}

TEST_F(DictationPanelTest, ThePanelIsBusyExactlyWhileOpenAndNamesEveryPart)
{
    EXPECT_EQ(busy(), 0);
    DictationPanel *shown = open(std::nullopt);
    ASSERT_TRUE(shown);
    EXPECT_EQ(busy(), 1);
    auto *card = dynamic_cast<DeskModalCard *>(shown->parentWidget());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->width(), DictationPanel::cardWidth);
    // The card takes a share of the window's height, rounded up to whole pixels; truncating here
    // could expect one pixel too few.
    const int cardHeight = int(std::ceil(root->height() * DictationPanel::heightShare));
    EXPECT_EQ(card->height(), cardHeight);

    for (const QString &name :
         {u"dictation-save"_s, u"dictation-close"_s, u"dictation-language-pill"_s, u"dictation-engine-pill"_s,
          u"dictation-listening-pill"_s, u"dictation-pen-banner"_s, u"dictation-field"_s,
          u"dictation-elapsed"_s, u"dictation-mic"_s, u"dictation-words"_s}) {
        // `findChild` also returns hidden parts, so the pen banner can be found although no other
        // device holds the pen.
        EXPECT_TRUE(shown->findChild<QWidget *>(name)) << name.toStdString();
    }
    type(u"one two three"_s);
    EXPECT_EQ(shown->findChild<QLabel *>(u"dictation-words"_s)->text(), u"3 words"_s);
    QTest::mouseClick(shown->findChild<QWidget *>(u"dictation-close"_s), Qt::LeftButton);
    drainEvents();
    // A dictated new text asks before it goes: the answer keeps the panel busy.
    EXPECT_EQ(busy(), 1);
    auto *remove = root->findChild<DeskButton *>(u"dictation-leave-delete"_s);
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    drainEvents();
    ASSERT_EQ(outcomes.size(), 1);
    // The item is there but has no value: the panel closed and the text was discarded.
    EXPECT_FALSE(outcomes[0]);
    EXPECT_EQ(busy(), 0);
}

TEST_F(DictationPanelTest, DictatingANewTextWithoutASetupDoesNothing)
{
    bool opened = false;
    // Without a setup the call returns false before anything visible happens: no overlay, no
    // editor, and no busy count left behind.
    EXPECT_FALSE(dictateNewText(root.get(), *engine, std::nullopt,
                                {.openEditor = [&](const QString &) { opened = true; }}));
    drainEvents();
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(opened);
    EXPECT_EQ(busy(), 0);
}

TEST_F(DictationPanelTest, TheEditorsDoorIsOnePerEngineAndTellsItsChanges)
{
    EditorDictationDoor &door = editorDictationDoor(*engine);
    // Compares addresses: with one engine both calls must give the same object, or a callback held
    // through one would be missed through the other.
    EXPECT_EQ(&door, &editorDictationDoor(*engine));
    EXPECT_FALSE(door.offered());
    QSignalSpy changes(&door, &Observable::changed);
    QObject editor;
    int dictated = 0;
    door.hold(&editor, [&] { ++dictated; });
    editorDictationDoor(*engine).dictate();
    EXPECT_EQ(dictated, 1) << "the editor's callback is found through the engine";
    door.release(&editor);
    // Holding and the first release signal once each, which makes the 2 expected below.
    door.release(&editor);
    EXPECT_EQ(changes.size(), 2) << "releasing an empty door is no change";
}

} // namespace
