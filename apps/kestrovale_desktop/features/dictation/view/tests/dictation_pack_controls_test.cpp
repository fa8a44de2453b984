/*
 * Checks the card that offers a speech pack and the list that chooses between packs, against the
 * fixture's model manager and a store whose transfers the tests move and finish by hand. A case
 * first puts a pack into a state, then opens the widget through card() or list(), clicks, and
 * reads back the widgets, the store's transfers and the fields the callbacks write. Those fields
 * belong to the fixture, so a case that opens several lists has to clear them itself. Events are
 * drained after each action before anything is read.
 */
#include "dictation_view_fixture.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/dictation_view/dictation_engine_list.h"
#include "kestrovale/dictation_view/dictation_progress_bar.h"
#include "kestrovale/dictation_view/dictation_punctuation_card.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/speech/voice_focus_core.h"
#include "kestrovale/voice_lock/veziz_avor_row.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QPointer>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Voice lock's switch, held here.
class HeldSwitch final : public VoiceFocusSwitch
{
public:
    bool voiceFocus() const override { return on; }
    void setVoiceFocus(bool value) override { on = value; }
    bool on = false;
};

// Both helpers hang their widgets on the root, and both report closing through the same counter,
// so a case that used the card and the list together could not tell their closes apart.
class DictationPackControlsTest : public DictationViewTest
{
protected:
    const l10n::AppLocalizations &texts() const { return l10n::l10n(root.get()); }

    /// The English engines, the first of them the pack the card offers.
    QStringList englishEngines() { return setup().engines().dictationEngines(u"en"_s); }

    // The root is the card's parent and owns it, so callers never delete it. The downloading flag
    // is separate from the manager's state: a running transfer shows its bar with the flag false,
    // and with the flag true but no transfer the card still has its download button.
    DictationPunctuationCard *card(const QString &id, bool downloading = false)
    {
        auto *made = new DictationPunctuationCard({.models = models.get(),
                                                   .pack = pack(id),
                                                   .language = u"en"_s,
                                                   .downloading = downloading,
                                                   .onClose = [this] { ++closes; }},
                                                  root.get());
        made->resize(560, made->sizeHint().height());
        // Shown and drained before it is returned, because the cases click its buttons and one of
        // them checks isVisible().
        made->show();
        drainEvents();
        return made;
    }

    static void click(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        drainEvents();
    }

    // The list asks for its current engine through a callback that reads m_current, and onChoose
    // writes the tapped id back there. That loop is what lets a tapped row turn selected while the
    // list stays open. The result is null when no overlay is up or it holds no engine list.
    DictationEngineList *list(const QString &current, std::optional<QString> recommended = std::nullopt)
    {
        m_current = current;
        showDictationEngineList(root.get(), setup(),
                                {.language = u"en"_s,
                                 .current = [this] { return m_current; },
                                 .onChoose =
                                     [this](const QString &id) {
                                         chosen.append(id);
                                         m_current = id;
                                     },
                                 .recommended = recommended},
                                [this] { ++closes; });
        drainEvents();
        return overlay() ? overlay()->findChild<DictationEngineList *>() : nullptr;
    }

    // Raised by the card's onClose and by the list's closing callback; nothing in the helpers sets
    // it back to zero.
    int closes = 0;
    QStringList chosen;
    // A plain field that notifies nobody: a change made here shows only once something else makes
    // the list look again.
    QString m_current;
};

TEST_F(DictationPackControlsTest, TheOfferNamesThePackAndItsSizeAndCanBeClosed)
{
    // Copied into a value, because constFirst() refers into a temporary list that is gone at the
    // end of the statement.
    const QString id = englishEngines().constFirst();
    DictationPunctuationCard *offer = card(id);
    EXPECT_EQ(offer->objectName(), u"dictation-punctuation-card"_s);
    EXPECT_EQ(offer->iconName(), u"info"_s);
    EXPECT_EQ(offer->message(),
              u"This recogniser writes without punctuation. "_s + packOptionName(texts(), pack(id))
                  + u" adds it."_s);
    ASSERT_TRUE(offer->downloadButton());
    EXPECT_EQ(offer->downloadButton()->label(), u"Download · %1 MB"_s.arg(models->displaySizeMb(pack(id))));
    // The stop button and the bar belong to a running transfer, and none has been started.
    EXPECT_FALSE(offer->stopButton());
    EXPECT_FALSE(offer->progressBar());
    click(offer->closeButton());
    EXPECT_EQ(closes, 1);
}

TEST_F(DictationPackControlsTest, AfterAFailureTheCardNamesItAndTheButtonClearsItAndDownloads)
{
    const QString id = englishEngines().constFirst();
    failDownload(id);
    // Makes sure the failure has reached the manager before the card is built from its state.
    ASSERT_TRUE(std::holds_alternative<ModelFailed>(models->stateOf(pack(id))));
    DictationPunctuationCard *offer = card(id);
    EXPECT_EQ(offer->failureText(), deskPackFailure(texts(), ModelFailureKind::server));
    ASSERT_TRUE(offer->downloadButton());
    // After a failure the label is the bare word, without the size that a fresh offer carries.
    EXPECT_EQ(offer->downloadButton()->label(), u"Download"_s);

    // Counted after the failed attempt, so that the difference of one is the click's own transfer.
    const std::size_t before = store->transfers.size();
    click(offer->downloadButton());
    ASSERT_EQ(store->transfers.size(), before + 1);
    EXPECT_EQ(store->last()->id, id);
    EXPECT_TRUE(std::holds_alternative<ModelDownloading>(models->stateOf(pack(id))));
    EXPECT_TRUE(offer->failureText().isEmpty());
    EXPECT_TRUE(offer->stopButton()) << "the card shows the download now";
}

TEST_F(DictationPackControlsTest, WhileDownloadingTheCardShowsTheShareAndAStopButton)
{
    // A share of 0.0 gives an indeterminate bar although the text already reads 0%; 0.4 gives a
    // measured bar and 40%.
    const struct {
        const char *name;
        double fraction;
        bool indeterminate;
        QString percent;
    } rows[] = {
        {"nothing measured yet", 0.0, true, u"Preparing… 0%"_s},
        {"under way", 0.4, false, u"Preparing… 40%"_s},
    };
    const QString id = englishEngines().constFirst();
    const auto transfer = startDownload(id);
    // One card serves both rows, so the second pass also proves that it follows the transfer
    // without being built again.
    DictationPunctuationCard *offer = card(id);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        moveTo(transfer, row.fraction);
        EXPECT_EQ(offer->iconName(), u"download"_s);
        ASSERT_TRUE(offer->progressBar());
        EXPECT_EQ(offer->progressBar()->indeterminate(), row.indeterminate);
        EXPECT_EQ(offer->percentText(), row.percent);
        EXPECT_FALSE(offer->downloadButton());
        EXPECT_FALSE(offer->closeButton());
        ASSERT_TRUE(offer->stopButton());
    }
}

TEST_F(DictationPackControlsTest, TheStopButtonPausesTheDownloadAndKeepsTheCard)
{
    const QString id = englishEngines().constFirst();
    const auto transfer = startDownload(id);
    // The guarded pointer turns null if the card is deleted while events are drained, so its
    // survival can be asserted without touching a dead object.
    QPointer<DictationPunctuationCard> offer = card(id, true);
    EXPECT_FALSE(transfer->stop());
    click(offer->stopButton());
    EXPECT_TRUE(transfer->stop()) << "the download stops at its next check";
    // The click only asks the transfer to stop. The test then plays the store's part and ends it
    // as cancelled, and the card has to outlast that ending too.
    store->finish(transfer, StoreFailure::cancelled());
    drainEvents();
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->isVisible());
    EXPECT_EQ(closes, 0);
}

TEST_F(DictationPackControlsTest, TheUsersOwnPackGettingReadyCannotBeClosed)
{
    const QString id = englishEngines().constFirst();
    // No transfer runs yet, so the message comes from the flag alone and the download button is
    // still offered.
    DictationPunctuationCard *waiting = card(id, true);
    EXPECT_EQ(waiting->message(), u"Getting the English pack…"_s);
    EXPECT_TRUE(waiting->downloadButton());
    EXPECT_FALSE(waiting->closeButton());

    // The transfer starts under the card already on show: the stop button must appear and the
    // close button must still be missing.
    const auto transfer = startDownload(id);
    moveTo(transfer, 0.3);
    EXPECT_FALSE(waiting->closeButton());
    EXPECT_TRUE(waiting->stopButton());
}

TEST_F(DictationPackControlsTest, TheEngineListShowsEachEngineInOrderWithItsState)
{
    const QStringList ids = englishEngines();
    // The cases below index ids[1], so one engine would not be enough.
    ASSERT_GE(ids.size(), 2);
    install(ids[0]);
    const auto transfer = startDownload(ids[1]);
    moveTo(transfer, 0.4);

    // The current engine and the recommended one are different rows, so that a mark put on the
    // wrong row is noticed.
    DictationEngineList *engines = list(ids[0], ids[1]);
    ASSERT_TRUE(engines);
    EXPECT_EQ(engines->title(), u"Model · English"_s);
    const QList<DictationEngineRow *> rows = engines->findChildren<DictationEngineRow *>();
    ASSERT_EQ(rows.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(rows[i]->objectName(), dictationEngineRowKey(ids[i]));
        EXPECT_GE(rows[i]->height(), 56);
    }

    DictationEngineRow *ready = engines->row(ids[0]);
    EXPECT_TRUE(ready->content().selected);
    // The trailing text follows the state: nothing for a ready pack, the share for a download, the
    // size in MB for a missing one.
    EXPECT_EQ(ready->trailingText(), u""_s);
    EXPECT_EQ(ready->content().title, packOptionName(texts(), pack(ids[0])));
    EXPECT_EQ(ready->content().descriptor, packDescriptor(texts(), pack(ids[0])));
    EXPECT_FALSE(ready->findChild<DeskPill *>(u"dictation-engine-recommended"_s));

    DictationEngineRow *downloading = engines->row(ids[1]);
    EXPECT_FALSE(downloading->content().selected);
    EXPECT_TRUE(downloading->findChild<DeskPill *>(u"dictation-engine-recommended"_s));
    EXPECT_EQ(downloading->trailingText(), u"40%"_s);
    ASSERT_TRUE(downloading->bar());
    EXPECT_FALSE(downloading->bar()->indeterminate());

    moveTo(transfer, 0);
    // The row is fetched again after each change, because the list rebuilds its rows and a pointer
    // taken earlier may no longer be valid.
    ASSERT_TRUE(engines->row(ids[1])->bar());
    EXPECT_TRUE(engines->row(ids[1])->bar()->indeterminate()) << "rebuilt on the manager's change";
    EXPECT_EQ(engines->row(ids[1])->trailingText(), u"0%"_s);

    // A cancelled transfer leaves no failure behind: the row goes back to showing the size, as for
    // a pack never downloaded.
    store->finish(transfer, StoreFailure::cancelled());
    drainEvents();
    DictationEngineRow *missing = engines->row(ids[1]);
    EXPECT_EQ(missing->trailingText(), u"%1 MB"_s.arg(models->displaySizeMb(pack(ids[1]))));
    EXPECT_FALSE(missing->bar());
}

TEST_F(DictationPackControlsTest, ATapOnAnEngineRowFollowsThePacksState)
{
    enum class Given { ready, failedWithFiles, failedWithoutFiles, downloading, missing };
    // A tap that chooses either closes the list, when the files are there, or starts a download
    // and leaves it open, never both. A pack already downloading does neither and is not even
    // chosen.
    const struct {
        const char *name;
        Given given;
        bool chosen;
        bool closes;
        bool downloads;
    } rows[] = {
        {"a ready pack is chosen at once", Given::ready, true, true, false},
        {"a failed pack with its files is chosen at once", Given::failedWithFiles, true, true, false},
        {"a failed pack without files downloads and stays", Given::failedWithoutFiles, true, false, true},
        {"a downloading pack does nothing", Given::downloading, false, false, false},
        {"a missing pack downloads and stays", Given::missing, true, false, true},
    };
    const QString id = englishEngines().constFirst();
    // Made the current engine below, so that the tap on the first one is a change of choice and
    // its selected mark can only come from onChoose.
    const QString other = englishEngines().constLast();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        switch (row.given) {
        case Given::ready:
            install(id);
            break;
        case Given::failedWithFiles:
            // Installed first and marked as failed afterwards, which gives a failed state with the
            // files still in place.
            install(id);
            models->markFailed(pack(id));
            break;
        case Given::failedWithoutFiles:
            failDownload(id);
            break;
        case Given::downloading:
            startDownload(id);
            break;
        case Given::missing:
            break;
        }
        // Taken after the state is prepared, so that a transfer started for the downloading case
        // does not count as one caused by the tap.
        const std::size_t before = store->transfers.size();
        // Both fields live in the fixture and would carry the previous pass's values into this
        // one.
        closes = 0;
        chosen.clear();
        DictationEngineList *engines = list(other);
        click(engines->row(id));

        EXPECT_EQ(chosen, row.chosen ? QStringList{id} : QStringList{});
        EXPECT_EQ(closes, row.closes ? 1 : 0);
        EXPECT_EQ(store->transfers.size(), before + (row.downloads ? 1 : 0));
        if (row.given == Given::failedWithFiles) {
            EXPECT_TRUE(std::holds_alternative<ModelInstalled>(models->stateOf(pack(id))))
                << "the failure is cleared";
        }
        if (row.downloads) {
            ASSERT_TRUE(engines->row(id)) << "the list stays open";
            EXPECT_TRUE(engines->row(id)->bar()) << "the row shows the download";
            // The list was opened with the other engine as current, so the selection shows that it
            // read m_current again after the tap.
            EXPECT_TRUE(engines->row(id)->content().selected);
        }

        // The next row starts from a pack that is not there.
        if (DeskModalOverlay *open = overlay())
            open->closeWith(std::any());
        // A transfer without a result is still running; those already finished are skipped so that
        // none is finished twice.
        for (const auto &transfer : store->transfers)
            if (!transfer->result)
                store->finish(transfer, StoreFailure::cancelled());
        drainEvents();
        // Comes after the drain, when the manager has taken in the endings above; a failure left
        // standing would leak into the next pass.
        models->clearFailure(pack(id));
        forget(id);
    }
}

TEST_F(DictationPackControlsTest, TheEngineListFollowsTheDictationChoices)
{
    const QStringList ids = englishEngines();
    DictationEngineList *engines = list(ids[0]);
    ASSERT_TRUE(engines->row(ids[0])->content().selected);
    m_current = ids[1];
    // The preference change is what makes the list look again. m_current is set before it, so the
    // new value is there whenever the list asks.
    prefs->setEngineFor(u"en"_s, ids[1]);
    drainEvents();
    EXPECT_FALSE(engines->row(ids[0])->content().selected);
    EXPECT_TRUE(engines->row(ids[1])->content().selected);
}

TEST_F(DictationPackControlsTest, VoiceLocksRowShowsWhereTheEngineHasVoiceLock)
{
    const struct {
        const char *name;
        bool core;
    } rows[] = {{"without voice lock", false}, {"with voice lock", true}};
    // The pass without the core has to come first: the core is added to the fixture's services and
    // nothing here takes it out again.
    const QStringList ids = englishEngines();
    install(ids[0]);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::shared_ptr<VoiceFocusCore> core;
        if (row.core) {
            core = std::make_shared<VoiceFocusCore>(*models, std::make_shared<HeldSwitch>(),
                                                    folder.filePath(u"VoiceFocus"_s));
            engine->services().add(core);
        }
        DictationEngineList *engines = list(ids[0]);
        ASSERT_TRUE(engines);
        // The row has no meta-object of its own: found by its key and type.
        auto *lock = dynamic_cast<VezizAvorRow *>(engines->findChild<QWidget *>(u"voice-lock-row"_s));
        ASSERT_TRUE(lock);
        // The row is built in both passes and only its visibility differs, which is why the lookup
        // above may assert that it exists.
        EXPECT_EQ(lock->isVisible(), row.core);
        if (row.core) {
            EXPECT_EQ(lock->shownStatus(), core->statusFor(true, false));
            // The list is closed and the events drained before the core is disposed, so that the
            // row is gone from the screen by then.
            overlay()->closeWith(std::any());
            drainEvents();
            core->dispose();
        }
    }
}

} // namespace
