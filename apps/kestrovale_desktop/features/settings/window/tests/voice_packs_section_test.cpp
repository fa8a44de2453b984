/*
 * Drives the voice packs section with real clicks over a fake pack store and checks its cards, the
 * updates banner, the disk-space ask and the update dot. A test first fills store->packs, then
 * open() has the manager read them and shows the section. Taps lead to entries in
 * store->transfers, which the test moves on by hand, since the fake store downloads nothing. After
 * changing packs behind an open section, tests call runStartupCleanup() again so that the manager
 * notices. Work passes through the global thread pool and the event loop, so results are waited
 * for, and both are emptied before a test states that nothing happened.
 */
#include "kestrovale/settings_window/voice_packs_section.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/settings_window/voice_update_dot.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/testing/fake_pack_store.h"

#include "settings_window_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

/// The packs section over a manager of the built-in packs on a fake store,
/// in the window of an engine, with the free space the test gives.
class VoicePacksSectionTest : public SettingsWindowFixture
{
protected:
    using Pack = FakePackStore::Pack;

    // Takes things down in a fixed order: asks, transfers, pool work, widgets. The root widget
    // belongs to the base class and would outlive the engine, store and free-space value declared
    // here, so a section left to it would still refer to members already gone.
    ~VoicePacksSectionTest() override
    {
        for (DeskModalOverlay *overlay : overlays())
            overlay->closeWith({});
        // Ending one transfer may start the next, so this repeats until a round finds none
        // unfinished. The limit of ten keeps a chain that never ends from hanging the test.
        for (int round = 0; round < 10; ++round) {
            bool ended = false;
            // Loops over a copy, since finishing a transfer may add to the store's own list and
            // invalidate its iterators.
            for (const auto &transfer : std::vector(store->transfers)) {
                if (!transfer->result) {
                    store->finish(transfer, StoreFailure::cancelled());
                    ended = true;
                }
            }
            if (!ended)
                break;
        }
        // Pool work may post its results to this thread, so the pool is waited for first and the
        // events are delivered after, while the widgets still exist.
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
        qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
        store->transfers.clear();
    }

    // An installed pack of a fixed version; outdated marks it as having an update waiting.
    static Pack installed(bool outdated = false)
    {
        return Pack{.installed = true, .version = u"2025-01-01"_s, .outdated = outdated};
    }

    static const SpeechModelSpec &pack(const QString &id)
    {
        for (const SpeechModelSpec &each : SpeechModelCatalog::builtInRecognisers()) {
            if (each.id == id)
                return each;
        }
        ADD_FAILURE() << "no pack " << id.toStdString();
        return SpeechModelCatalog::builtInRecognisers().first();
    }

    // Fill store->packs before calling this, as the manager reads them in the cleanup run here.
    // The free space is read from the fixture at each request, so a test may change it later. The
    // great height leaves room for all the cards without scrolling, so taps can reach them. The
    // root widget owns the section.
    VoicePacksSection *open(int processors = 8)
    {
        manager->runStartupCleanup();
        auto *section = new VoicePacksSection(engine,
                                              {.supportFolder = folder.path(),
                                               .freeBytes = [this](const QString &) { return freeBytes; },
                                               .processorCount = processors},
                                              &root);
        section->resize(700, 2400);
        section->show();
        return section;
    }

    // Returns null when the section has no card for the id.
    QWidget *card(QWidget *section, const QString &id) const
    {
        return section->findChild<QWidget *>(u"voice-pack-"_s + id);
    }

    // Passes a missing card on as null, so that lookups can be chained inside an expectation.
    static DeskButton *button(QWidget *card, const QString &key)
    {
        return card ? card->findChild<DeskButton *>(key) : nullptr;
    }

    /// The modal layers over the window (the layer has no meta-object of
    /// its own to find it by).
    QList<DeskModalOverlay *> overlays() const
    {
        QList<DeskModalOverlay *> found;
        for (QWidget *child : root.findChildren<QWidget *>()) {
            if (auto *overlay = dynamic_cast<DeskModalOverlay *>(child))
                found.append(overlay);
        }
        return found;
    }

    // An ask that is closing stays among the root's children until it is deleted, so it is left
    // out here; otherwise a dismissed ask would still be counted.
    QList<DeskModalOverlay *> asks() const
    {
        QList<DeskModalOverlay *> open;
        for (DeskModalOverlay *overlay : overlays()) {
            if (!overlay->isClosing() && overlay->findChild<QWidget *>(u"pack-update-space-ask"_s))
                open.append(overlay);
        }
        return open;
    }

    // Lists every transfer so far in the order it began, as kind and id: ensureInstalled
    // eu-conformer-ctc, for example. Finished ones stay in the list.
    QStringList transfers() const
    {
        QStringList kinds;
        for (const auto &transfer : store->transfers)
            kinds.append(transfer->kind + u' ' + transfer->id);
        return kinds;
    }

    // The order of these members matters: the engine points to the host, and the manager's
    // initialiser uses both the engine and the store, so each must be declared before what needs
    // it.
    FakeHost host;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = &root},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"engine.json"_s)})};
    std::shared_ptr<FakePackStore> store = std::make_shared<FakePackStore>();
    // Made and registered in one step, before any test body runs. Its own startup cleanup is
    // turned off, so the store isn't read before the test has filled it.
    std::shared_ptr<SpeechModelManager> manager = [this] {
        auto made = std::make_shared<SpeechModelManager>(SpeechModelCatalog::builtInRecognisers(), store,
                                                         SpeechModelManagerSettings{
                                                             .runStartupCleanup = false});
        engine.services().add(made);
        return made;
    }();
    // Room enough, 100 GB, for updates to go ahead without an ask. Tests that want the ask set
    // this to 0.
    std::optional<qint64> freeBytes = 100'000'000'000;
};

TEST_F(VoicePacksSectionTest, EachCardOffersWhatItsStateAllows)
{
    // Four states are set here: current, outdated, partly downloaded and bundled. The fifth,
    // eu-conformer-ctc, is left out of the store and so counts as not downloaded.
    store->packs[u"t-one-streaming"_s] = installed();
    store->packs[u"gigaam-v3-ctc"_s] = installed(true);
    store->packs[u"ka-fastconformer-streaming"_s] = Pack{.partial = 0.4};
    store->packs[u"ca-conformer-transducer"_s] = Pack{.installed = true, .bundled = true};
    QWidget *section = open();

    struct Case {
        const char16_t *id;
        QStringList buttons;
    };
    // The keys are compared in child order, so update must come before remove. The bundled pack is
    // installed but offers no button at all.
    const QList<Case> cases{
        {u"t-one-streaming", {u"voice-pack-remove"_s}},
        {u"gigaam-v3-ctc", {u"voice-pack-update"_s, u"voice-pack-remove"_s}},
        {u"ka-fastconformer-streaming", {u"voice-pack-download"_s}},
        {u"eu-conformer-ctc", {u"voice-pack-download"_s}},
        {u"ca-conformer-transducer", {}},
    };
    for (const Case &row : cases) {
        const QString id = QString::fromUtf16(row.id);
        QWidget *shown = card(section, id);
        ASSERT_TRUE(shown) << id.toStdString();
        QStringList keys;
        for (DeskButton *each : shown->findChildren<DeskButton *>())
            keys.append(each->objectName());
        EXPECT_EQ(keys, row.buttons) << id.toStdString();
    }
    // Resume and Prepare are the same button under one key; the part already downloaded, here 0.4,
    // changes only its label.
    EXPECT_EQ(button(card(section, u"ka-fastconformer-streaming"_s), u"voice-pack-download"_s)->label(),
              u"Resume"_s);
    EXPECT_EQ(button(card(section, u"eu-conformer-ctc"_s), u"voice-pack-download"_s)->label(), u"Prepare"_s);
    // The mark for the usual pack depends on the processor count: with the default 8 it is on the
    // large pack, and with 4, as in the next test, on tr-zipformer-streaming.
    EXPECT_TRUE(
        card(section, u"gigaam-multilingual-large-ctc"_s)->findChild<QWidget *>(u"voice-pack-usual"_s));
    EXPECT_FALSE(card(section, u"tr-zipformer-streaming"_s)->findChild<QWidget *>(u"voice-pack-usual"_s));
    auto *header = section->findChild<QWidget *>(u"voice-pack-group-en"_s)
                       ->findChild<QLabel *>(u"voice-pack-group-title"_s);
    EXPECT_EQ(header->text(), u"21 languages"_s);

    // Only a group of one pack has the footer saying what that pack gives.
    EXPECT_TRUE(section->findChild<QWidget *>(u"voice-pack-group-ka"_s)
                    ->findChild<QLabel *>(u"voice-pack-group-footer"_s));
    EXPECT_FALSE(section->findChild<QWidget *>(u"voice-pack-group-ru"_s)
                     ->findChild<QLabel *>(u"voice-pack-group-footer"_s));
}

TEST_F(VoicePacksSectionTest, PrepareDownloadsAndShowsTheProgressWithPause)
{
    QWidget *section = open(4);
    EXPECT_TRUE(card(section, u"tr-zipformer-streaming"_s)->findChild<QWidget *>(u"voice-pack-usual"_s));
    tap(button(card(section, u"eu-conformer-ctc"_s), u"voice-pack-download"_s));
    // The transfer may begin only some events after the tap, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return !store->transfers.empty(); }));
    EXPECT_EQ(transfers(), QStringList{u"ensureInstalled eu-conformer-ctc"_s});
    // Progress reaches the card during this call, so the checks below need no wait; 0.5 is shown
    // as 50%.
    store->last()->progress(0.5);
    QWidget *shown = card(section, u"eu-conformer-ctc"_s);
    EXPECT_TRUE(button(shown, u"voice-pack-pause"_s));
    EXPECT_EQ(shown->findChild<QLabel *>(u"voice-pack-percent"_s)->text(), u"50%"_s);
    tap(button(shown, u"voice-pack-pause"_s));
    // Pausing only asks the transfer to stop. The fake store leaves it unfinished, and the
    // fixture's destructor ends it.
    EXPECT_TRUE(store->last()->stop());
}

TEST_F(VoicePacksSectionTest, TheBannerOffersUpdateAllForTwoReadyPacksWhileNothingDownloads)
{
    store->packs[u"t-one-streaming"_s] = installed(true);
    QWidget *section = open();
    auto *banner = section->findChild<QWidget *>(u"voice-updates-banner"_s);
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->findChild<QLabel *>(u"voice-updates-count"_s)->text(),
              u"1 voice pack update available"_s);
    // One waiting update shows the banner, but updating all is offered only from two.
    EXPECT_FALSE(banner->findChild<DeskButton *>(u"voice-update-all"_s));

    store->packs[u"gigaam-v3-ctc"_s] = installed(true);
    // Has the manager read the store again; the same banner, already open, must then gain the
    // button.
    manager->runStartupCleanup();
    EXPECT_TRUE(banner->findChild<DeskButton *>(u"voice-update-all"_s));

    // A download of a pack with no update waiting is enough to take the button away.
    tap(button(card(section, u"eu-conformer-ctc"_s), u"voice-pack-download"_s));
    ASSERT_TRUE(waitUntil([&] { return !store->transfers.empty(); }));
    EXPECT_FALSE(banner->findChild<DeskButton *>(u"voice-update-all"_s));
}

TEST_F(VoicePacksSectionTest, CancellingTheSpaceAskLeavesThePackAsItWas)
{
    store->packs[u"gigaam-v3-ctc"_s] = installed(true);
    // No free space makes the update ask before it starts anything.
    freeBytes = 0;
    QWidget *section = open();
    tap(button(card(section, u"gigaam-v3-ctc"_s), u"voice-pack-update"_s));
    ASSERT_TRUE(waitUntil([&] { return asks().size() == 1; }));
    // The overlay deletes itself once closed. The guarded pointer turns null then, where a plain
    // one would dangle.
    QPointer<DeskModalOverlay> ask = asks().first();
    tap(ask->findChild<DeskButton *>(u"pack-update-cancel"_s));
    ASSERT_TRUE(waitUntil([&] { return ask.isNull(); }));
    // Delivers what is still queued, so a transfer started in spite of the cancel would show up in
    // the check below.
    drainEvents();
    EXPECT_TRUE(store->transfers.empty());
    EXPECT_TRUE(button(card(section, u"gigaam-v3-ctc"_s), u"voice-pack-update"_s));
}

TEST_F(VoicePacksSectionTest, ConfirmingWithTheBoxClearedKeepsTheOldVersion)
{
    store->packs[u"gigaam-v3-ctc"_s] = installed(true);
    freeBytes = 0;
    QWidget *section = open();
    tap(button(card(section, u"gigaam-v3-ctc"_s), u"voice-pack-update"_s));
    ASSERT_TRUE(waitUntil([&] { return asks().size() == 1; }));
    DeskModalOverlay *ask = asks().first();

    auto *note = ask->findChild<QWidget *>(u"pack-update-delete-first-note"_s);
    EXPECT_TRUE(note->isHidden());
    auto *card = ask->findChild<QWidget *>(u"pack-update-space-ask"_s);
    // The height is taken before the note opens, to compare against. The card grows in a later
    // layout pass, which is why the check waits, and its width must stay at 420.
    const int before = card->height();
    tap(ask->findChild<QWidget *>(u"pack-update-delete-first-help"_s));
    EXPECT_FALSE(note->isHidden());
    ASSERT_TRUE(waitUntil([&] { return card->height() > before; })) << "the card grows to hold its note";
    EXPECT_EQ(card->width(), 420);

    // The box starts ticked, so this tap clears it. Confirming then runs upgradeInstalled, and the
    // old version isn't deleted first.
    tap(ask->findChild<QWidget *>(u"pack-update-delete-first"_s));
    tap(ask->findChild<DeskButton *>(u"pack-update-confirm"_s));
    ASSERT_TRUE(waitUntil([&] { return !store->transfers.empty(); }));
    EXPECT_EQ(transfers(), QStringList{u"upgradeInstalled gigaam-v3-ctc"_s});
}

TEST_F(VoicePacksSectionTest, TwoQuickTapsOpenOneAskAndNoneOpensBesideUpdateAll)
{
    store->packs[u"t-one-streaming"_s] = installed(true);
    store->packs[u"gigaam-v3-ctc"_s] = installed(true);
    freeBytes = 0;
    QWidget *section = open();
    DeskButton *update = button(card(section, u"gigaam-v3-ctc"_s), u"voice-pack-update"_s);
    tap(update);
    // The second tap comes before the first has opened its ask, and must not lead to another.
    tap(update);
    ASSERT_TRUE(waitUntil([&] { return !asks().isEmpty(); }));
    EXPECT_EQ(asks().size(), 1);
    // Closes the ask with an empty result, which starts no update, so the second half begins with
    // no ask open.
    asks().first()->closeWith({});
    ASSERT_TRUE(waitUntil([&] { return asks().isEmpty(); }));
    drainEvents();

    tap(section->findChild<DeskButton *>(u"voice-update-all"_s));
    ASSERT_TRUE(waitUntil([&] { return asks().size() == 1; }));
    // Update all is still waiting for its answer, so a tap on a single pack must open nothing
    // beside it.
    tap(button(card(section, u"t-one-streaming"_s), u"voice-pack-update"_s));
    // There is no event to wait for when nothing should happen, so the pool and the queue are
    // emptied before counting.
    QThreadPool::globalInstance()->waitForDone();
    drainEvents();
    EXPECT_EQ(asks().size(), 1);
    EXPECT_TRUE(store->transfers.empty());
}

TEST_F(VoicePacksSectionTest, TheVoiceRowsDotShowsWhileAnUpdateWaits)
{
    // Without a manager the dot stays hidden and takes no room in its row.
    VoiceUpdateDot none(nullptr, &root);
    EXPECT_TRUE(none.isHidden());
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));

    manager->runStartupCleanup();
    VoiceUpdateDot dot(manager, &root);
    EXPECT_TRUE(dot.isHidden());
    store->packs[u"t-one-streaming"_s] = installed(true);
    // The dot follows the manager's new state within this call, with no events run in between.
    manager->runStartupCleanup();
    EXPECT_FALSE(dot.isHidden());
    EXPECT_EQ(dot.sizeHint(), QSize(7, 7));
}

} // namespace
} // namespace kestrovale::testing
