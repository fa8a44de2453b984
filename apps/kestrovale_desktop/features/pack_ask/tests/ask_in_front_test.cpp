/*
 * Drives the download question from a voice preparation to its result, with a real engine, pack
 * manager and card over a fake host, window manager and pack store. A test starts a preparation
 * with read(), acts on the card that comes up, and waits with answered() until the readiness slots
 * are filled. The call lists of the fakes show what was asked of the window and the store. Tests
 * that ask in rounds finish the card's transition and flush deferred deletions, so that no old
 * layer is left for the next round.
 */
#include "kestrovale/pack_ask/ask_in_front.h"
#include "kestrovale/pack_ask/pack_fetch_card.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/speech/testing/fake_pack_store.h"

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/voice_packs/pack_fetch_question.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <deque>

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;

// The id has to be one that specOf finds, since the result is dereferenced directly.
SpeechModelSpec spec(const QString &id)
{
    return *DesktopVoiceEngines::specOf(id);
}

/// Keeps every event the pack manager sends.
class RecordedAnalytics final : public Analytics
{
public:
    void track(const AnalyticsEvent &event) override { events.append(event); }
    QList<AnalyticsEvent> events;
};

/// The main window of an engine on a virtual clock, its content speaking
/// English, a fake window manager, a pack manager over a fake store, and the
/// engine's one fetch question asking in front of that window.
class AskInFrontTest : public TestFixture
{
public:
    AskInFrontTest()
    {
        // The theme and the English catalog go on root because the card is given root as its
        // context and looks its texts up through it.
        DeskThemeScope::install(root, DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(root, l10n::DeskLocale::parse(u"en"));
        (new QVBoxLayout(window.get()))->addWidget(root);
        window->resize(960, 640);
        window->show();
        // The catalog knows the pack, the manifest in effect names its size.
        engine.services().add(manager);
        // Registered before any read(): the preparation gets its question through
        // registeredFetchQuestion(engine), and the card's facts look for the pack manager among
        // the same services.
        engine.services().add(questions);
        cardWatch.manager = &windowManager;
        // Installed after the scopes, so that no child they might add to root can be taken for the
        // card.
        root->installEventFilter(&cardWatch);
    }
    // Ends the preparations still running while the slots they write to are alive. The window goes
    // first, which answers an open card with false, and draining lets the waiting coroutines go
    // on. Transfers still open are then cancelled, and a second drain lets their preparations
    // finish.
    ~AskInFrontTest() override
    {
        // An open card goes with its window and says no.
        window.reset();
        drainEvents();
        for (const auto &transfer : store->transfers) {
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        }
        drainEvents();
        store->transfers.clear();
    }

    // Starts a preparation and hands back its engines object, which the test keeps while the
    // preparation runs. The question comes up during this call, so tests look for card() straight
    // afterwards. The default language has a region on purpose useful to the text checks: de-AT is
    // expected as "Deutsch" on the card and as "de" in the analytics.
    std::unique_ptr<DesktopVoiceEngines> read(PrepareOptions options = {},
                                              const QString &language = u"de-AT"_s)
    {
        auto made = std::make_unique<DesktopVoiceEngines>(
            *manager,
            DesktopVoiceEnginesSettings{.processorCount = 8,
                                        .fetchQuestion = registeredFetchQuestion(engine)});
        // The slot must exist before keep() starts, because the coroutine holds a reference to it.
        readiness.emplace_back();
        collecting.push_back(keep(made->prepare(language, options), readiness.back()));
        return made;
    }
    // The task is moved into the coroutine's own frame, but `into` stays a reference, so its slot
    // must outlive the preparation.
    static QCoro::Task<void> keep(QCoro::Task<ModelReadiness> preparing, std::optional<ModelReadiness> &into)
    {
        into = co_await preparing;
    }
    /// The modal layers in the window (the layer has no meta-object of its own).
    QList<DeskModalOverlay *> cards() const
    {
        QList<DeskModalOverlay *> found;
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child))
                found.append(overlay);
        }
        return found;
    }
    // Null when no layer is up, as value(0) of an empty list gives a null pointer. A card that has
    // been answered is still found until its layer is deleted.
    DeskModalOverlay *card() const { return cards().value(0); }
    // Needs a card on screen, since it searches inside card(). Null when no button has that label.
    DeskButton *button(const QString &label) const
    {
        for (DeskButton *found : card()->findChildren<DeskButton *>()) {
            if (found->label() == label)
                return found;
        }
        return nullptr;
    }
    // True only once every slot is filled. With no slots all_of is true at once, so this says
    // something only after a read().
    bool answered()
    {
        return waitUntil([this] {
            return std::all_of(readiness.cbegin(), readiness.cend(),
                               [](const std::optional<ModelReadiness> &one) { return one.has_value(); });
        });
    }
    // Settles the latest transfer, so a test first waits until the store has been called. The pack
    // is reported in the spec's latest version.
    void installNemotron()
    {
        store->finish(store->last(), TransferResult{},
                      FakePackStore::Pack{.installed = true, .version = nemotron.latestVersion()});
    }

    /// What the window manager had been asked when the card came.
    struct CardWatch : QObject {
        const FakeWindowManagement *manager = nullptr;
        std::optional<QList<QString>> callsWhenTheCardCame;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Only the first child counts, so calls made after the card came cannot slip into the
            // record. A test with several rounds has to reset the record itself.
            if (event->type() == QEvent::ChildAdded && !callsWhenTheCardCame)
                callsWhenTheCardCame = manager->calls;
            // False lets the event go on to root; the filter only looks.
            return false;
        }
    };

    // The order of these members matters. The engine's initialiser uses the folder, host, window
    // manager, clock and window, so they stand above it. Destruction runs the other way round, so
    // the tasks in `collecting` go before the slots they refer to.
    const SpeechModelSpec nemotron = spec(u"nemotron-3.5-streaming"_s);
    QTemporaryDir folder;
    FakeHost host;
    FakeWindowManagement windowManager;
    CardWatch cardWatch;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // A QPointer, so that deleting root makes it null here and in the copy the question's callback
    // captures.
    QPointer<QWidget> root = new QWidget(window.get());
    QStringList log;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(),
                                .plugins = {.windowManager = &windowManager},
                                .window = window.get()},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}),
                     AppEngineSettings{.clock = clock,
                                       .timers = clock,
                                       .diagnostics = [this](const QString &line) { log.append(line); }}};
    std::shared_ptr<RecordedAnalytics> analytics = std::make_shared<RecordedAnalytics>();
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    std::shared_ptr<SpeechModelManager> manager = std::make_shared<SpeechModelManager>(
        SpeechModelCatalog::desktopCatalog(), store,
        SpeechModelManagerSettings{.analytics = analytics, .runStartupCleanup = false});
    std::shared_ptr<PackFetchQuestions> questions = std::make_shared<PackFetchQuestions>(
        [root = root](SpeechModelSpec pack, QString language) {
            return askToFetchPackInFront(root, std::move(pack), std::move(language));
        });
    // Held by reference while the preparations run: a deque keeps them in place.
    std::deque<std::optional<ModelReadiness>> readiness;
    std::deque<QCoro::Task<void>> collecting;
};

TEST_F(AskInFrontTest, TwoReadsAskingForOneMissingPackShowOneCardAndBothGetItsAnswer)
{
    const auto first = read();
    const auto second = read();
    ASSERT_TRUE(card());
    EXPECT_EQ(cards().size(), 1);
    EXPECT_EQ(windowManager.calls, QList<QString>{u"focus"_s}) << "the window comes forward once";
    card()->transition()->finish();

    QTest::mouseClick(card()->findChild<DeskButton *>(packFetchYesKey.toString()), Qt::LeftButton);
    // The card's answer is delivered through the event loop, so the download has not begun when
    // the click returns.
    ASSERT_TRUE(waitUntil([&] { return !store->calls.isEmpty(); }));
    EXPECT_EQ(store->calls, QStringList{u"ensureInstalled nemotron-3.5-streaming"_s})
        << "one download for both";
    installNemotron();
    ASSERT_TRUE(answered());
    EXPECT_EQ(readiness,
              (std::deque<std::optional<ModelReadiness>>{ModelReadiness::ready, ModelReadiness::ready}));
}

// Each round sets the fake's state, asks, and compares the calls recorded when the card was added.
// For the last case isMinimized is true, which gives restore, then isVisible is false, which gives
// show, and focus ends the list.
TEST_F(AskInFrontTest, TheWindowComesForwardBeforeTheCardShows)
{
    const struct {
        const char *name;
        bool minimized;
        bool visible;
        QList<QString> calls;
    } cases[] = {
        {"in front already", false, true, {u"focus"_s}},
        {"minimised", true, true, {u"restore"_s, u"focus"_s}},
        {"hidden", false, false, {u"show"_s, u"focus"_s}},
        {"minimised and hidden", true, false, {u"restore"_s, u"show"_s, u"focus"_s}},
    };
    for (const auto &c : cases) {
        windowManager.calls.clear();
        windowManager.minimized = c.minimized;
        windowManager.visible = c.visible;
        // The filter records only while this is empty; without the reset, later rounds would be
        // compared with the calls of the first.
        cardWatch.callsWhenTheCardCame.reset();
        // The earlier round has been answered by now, so no coroutine still refers to a slot.
        readiness.clear();
        const auto asking = read();
        ASSERT_TRUE(card()) << c.name;
        // A call made after the card was added would be missing from this list, so equality checks
        // the order as well as the calls.
        EXPECT_EQ(cardWatch.callsWhenTheCardCame, c.calls) << c.name;
        QTest::keyClick(card(), Qt::Key_Escape);
        ASSERT_TRUE(answered()) << c.name;
        card()->transition()->finish();
        // Deletes the closed layer now; otherwise card() could find it in the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(card()) << c.name;
    }
}

TEST_F(AskInFrontTest, AFailingRevealIsLoggedAndTheQuestionStillAsked)
{
    // The state query then gives no value, so the reveal stops at its first question: one log
    // line, and no restore, show or focus.
    windowManager.failing = true;
    const auto asking = read();
    ASSERT_TRUE(card());
    EXPECT_EQ(log,
              QStringList{u"[pack-ask] main window not brought forward: "
                          u"the window manager cannot tell whether it is minimised"_s});
    EXPECT_TRUE(windowManager.calls.isEmpty());

    QTest::mouseClick(card()->findChild<DeskButton *>(packFetchYesKey.toString()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !store->calls.isEmpty(); }));
    installNemotron();
    ASSERT_TRUE(answered());
    EXPECT_EQ(readiness.front(), ModelReadiness::ready);
}

TEST_F(AskInFrontTest, NoMainWindowContentAnswersFalse)
{
    // The callback's QPointer is now null, so the question answers false before it reaches the
    // window manager, and the preparation ends as declined.
    delete root;
    const auto asking = read();
    ASSERT_TRUE(answered());
    EXPECT_EQ(readiness.front(), ModelReadiness::declined);
    EXPECT_FALSE(card());
    EXPECT_TRUE(windowManager.calls.isEmpty()) << "nothing to bring forward";
    EXPECT_TRUE(store->calls.isEmpty());
}

TEST_F(AskInFrontTest, EveryWayOutButDownloadDeclinesAndNothingDownloads)
{
    const struct {
        const char *name;
        // Takes the fixture so that the card is looked up when the action runs, as each round has
        // a new one. The press at (4, 4) is meant for the layer near its corner, outside the card.
        std::function<void(AskInFrontTest &)> act;
    } ways[] = {
        {"Not now", [](AskInFrontTest &t) { QTest::mouseClick(t.button(u"Not now"_s), Qt::LeftButton); }},
        {"Escape", [](AskInFrontTest &t) { QTest::keyClick(t.card(), Qt::Key_Escape); }},
        {"a press beside the card",
         [](AskInFrontTest &t) { QTest::mouseClick(t.card(), Qt::LeftButton, {}, QPoint(4, 4)); }},
    };
    for (const auto &way : ways) {
        readiness.clear();
        const auto asking = read();
        ASSERT_TRUE(card()) << way.name;
        // Ends the opening transition first, so that the action meets the card in its final state.
        card()->transition()->finish();
        way.act(*this);
        ASSERT_TRUE(answered()) << way.name;
        EXPECT_EQ(readiness.front(), ModelReadiness::declined) << way.name;
        card()->transition()->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Neither list is cleared between rounds, so these two checks cover all three ways out.
    EXPECT_TRUE(store->calls.isEmpty());
    EXPECT_TRUE(analytics->events.isEmpty());
}

TEST_F(AskInFrontTest, TheCardNamesTheLanguageAndTheSizeAndDownloadStartsTheDownloadInTheReadsLanguage)
{
    const auto asking = read();
    ASSERT_TRUE(card());
    card()->transition()->finish();
    // Asked of the manager the card's facts come from, so the expected texts follow the size it
    // gives instead of a fixed number.
    const qint64 sizeMb = manager->displaySizeMb(nemotron);
    const l10n::AppLocalizations &en = l10n::l10n(root);
    QStringList texts;
    // The exact comparison below also shows that the card holds just two labels, the title and the
    // body.
    for (const QLabel *label : card()->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_EQ(texts,
              (QStringList{u"Download the speech pack?"_s, en.voicePackAskBody(u"Deutsch"_s, int(sizeMb))}));
    EXPECT_TRUE(texts.last().contains(u" %1 MB download"_s.arg(sizeMb))) << texts.last().toStdString();
    EXPECT_EQ(card()->content()->width(), int(packFetchCardWidth));

    DeskButton *later = button(u"Not now"_s);
    DeskButton *download = card()->findChild<DeskButton *>(packFetchYesKey.toString());
    ASSERT_TRUE(later && download);
    EXPECT_EQ(later->options().kind, DeskButtonKind::gray);
    EXPECT_EQ(download->options().kind, DeskButtonKind::filled);
    EXPECT_EQ(download->label(), u"Download · %1 MB"_s.arg(sizeMb));
    EXPECT_LT(later->geometry().right(), download->geometry().left()) << "Download last, at the end";

    QTest::mouseClick(download, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !store->calls.isEmpty(); }));
    EXPECT_EQ(store->calls, QStringList{u"ensureInstalled nemotron-3.5-streaming"_s});
    ASSERT_FALSE(analytics->events.isEmpty());
    // The preparation was started with de-AT; the event carries the language without its region.
    EXPECT_EQ(analytics->events.first().properties.value(u"lang"_s).toString(), u"de"_s);
    installNemotron();
    ASSERT_TRUE(answered());
    EXPECT_EQ(readiness.front(), ModelReadiness::ready);
}

TEST_F(AskInFrontTest, ABackgroundOrChosenPreparationAsksNothing)
{
    // A background preparation is declined without a card and without a download.
    const auto background = read({.background = true});
    ASSERT_TRUE(answered());
    EXPECT_EQ(readiness.front(), ModelReadiness::declined);
    EXPECT_TRUE(store->calls.isEmpty());

    // A chosen one goes straight to the download, with no question in between.
    const auto chosen = read({.chosen = true});
    ASSERT_TRUE(waitUntil([&] { return !store->calls.isEmpty(); }));
    EXPECT_EQ(store->calls, QStringList{u"ensureInstalled nemotron-3.5-streaming"_s});
    installNemotron();
    ASSERT_TRUE(answered());
    // The slots were not cleared, so the front one still belongs to the background read and the
    // back one to this.
    EXPECT_EQ(readiness.back(), ModelReadiness::ready);
    EXPECT_FALSE(card());
    EXPECT_TRUE(windowManager.calls.isEmpty());
}

} // namespace
} // namespace kestrovale::testing
