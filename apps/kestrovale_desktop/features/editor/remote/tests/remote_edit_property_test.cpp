/*
 * Plays random but repeatable histories of one remote script and checks where each typed word ends
 * up. A run opens the script, takes 60 random steps, lets hub and home come to rest and then looks
 * every word up. The model is the real one, while the other editor and the home are played by the
 * class through otherHolds, home and applied, which have to stay in step with what the surface is
 * told. Event methods return without effect when the current state rules the event out, so steps
 * can come in any order.
 */
#include "remote_edit_fixture.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <chrono>

namespace kestrovale::testing {
namespace {

using namespace std::chrono_literals;

/// A random life of one remote script: this computer types, saves and
/// keeps copies; the hub grants, denies, revokes, suspends and reconnects;
/// the home applies what came under the pen and another editor edits. At
/// the end, once everything has settled, every word typed here must be
/// in the home's text, in the kept draft or in a text of this computer,
/// and the user must have been told where.
class RandomRemoteLife : public RemoteEditRig
{
public:
    void run(quint32 seed)
    {
        // The random choices all come from this generator, so a seed number is enough to replay a
        // failing history.
        random.seed(seed);
        surface->setOnline(device, true);
        home = homeScript(u"start"_s, 1);
        reopen();
        for (int step = 0; step < 60; ++step) {
            act();
            // Noted after every step, because a later one may close the screen or store the copy,
            // and the offer would be gone before check() runs.
            noteOffered();
        }
        settle();
        check();
    }

    void act()
    {
        // bounded(13) gives 0 to 12. Typing has three of the thirteen values; time passes on 12
        // and on two out of three draws of 11, the rest of which reopen the script.
        switch (random.bounded(13)) {
        case 0:
        case 1:
        case 2:
            typeWord();
            break;
        case 3:
            answerPending(EditLeaseHolding{});
            break;
        // A denial implies that somebody else has the pen, so the other editor takes it, but only
        // if a request was really answered.
        case 4:
            if (answerPending(EditLeaseDeniedState{u"Ana"_s}))
                otherTakes();
            break;
        case 5:
            if (std::holds_alternative<EditLeaseHolding>(surface->penState(device, scriptId))) {
                tell(u"revoke"_s);
                surface->tellPen(device, scriptId, EditLeaseRevokedState{});
            }
            break;
        case 6:
            suspend();
            break;
        case 7:
            reconnect();
            break;
        case 8:
            homeApplies();
            break;
        case 9:
            // An editor that already holds the pen can only edit. Otherwise either may happen, so
            // the home's text also changes with no other editor announced.
            if (otherHolds || random.bounded(2) == 0)
                otherEdits();
            else
                otherTakes();
            break;
        case 10:
            if (otherHolds) {
                tell(u"other releases"_s);
                otherHolds = false;
                surface->tellEditorsElsewhere(device, {});
            } else if (model->droppedEdit()) {
                tell(u"keep as copy"_s);
                keepAsCopy();
            }
            break;
        case 11:
            if (random.bounded(3) == 0) {
                reopen();
                break;
            }
            [[fallthrough]];
        default:
            // Steps of 1 to 6 s fall on both sides of the five quiet seconds after which the pen
            // is given back.
            advance(std::chrono::seconds(1 + random.bounded(6)));
            break;
        }
    }

    void typeWord()
    {
        // The counter is shared with the other editor's words and the conflict copies' ids, so no
        // number is used twice and a found word can only be the one meant.
        const QString word = u"w%1"_s.arg(++words);
        typed.append(word);
        tell(u"type "_s + word);
        type(model->shown().text() + u' ' + word);
    }

    /// The user leaves the text and opens it again.
    void reopen()
    {
        tell(u"reopen"_s);
        // The old model finishes its closing work, such as storing a dropped edit, before the new
        // one reads the draft.
        model.reset();
        open(home);
        // A connection ends with its sender, so every new model needs its own.
        QObject::connect(model.get(), &RemoteEditModel::openLocalScript, [this] { toldConflict = true; });
    }

    bool answerPending(EditLeaseState answer)
    {
        if (surface->pendingAcquires() == 0 || !surface->isDeviceOnline(device))
            return false;
        // Only one side can hold the pen, so a grant becomes a denial while the other editor has
        // it.
        if (otherHolds && std::holds_alternative<EditLeaseHolding>(answer))
            answer = EditLeaseDeniedState{u"Ana"_s};
        tell(u"answer %1"_s.arg(answer.index()));
        surface->answerAcquire(scriptId, answer);
        // True means that a request was answered, not that it was granted. settle() relies on this
        // to loop until none is pending.
        return true;
    }

    void otherTakes()
    {
        if (otherHolds || !surface->isDeviceOnline(device)
            || std::holds_alternative<EditLeaseHolding>(surface->penState(device, scriptId)))
            return;
        tell(u"other takes"_s);
        otherHolds = true;
        surface->tellEditorsElsewhere(device, {{scriptId, u"Ana"_s}});
    }

    void otherEdits()
    {
        if (!surface->isDeviceOnline(device)
            || std::holds_alternative<EditLeaseHolding>(surface->penState(device, scriptId)))
            return;
        tell(u"other edits"_s);
        // Adds to the home's text instead of replacing it, so words that have already landed stay
        // findable.
        publish(home.text() + u" x%1"_s.arg(++words));
    }

    void suspend()
    {
        if (!surface->isDeviceOnline(device))
            return;
        tell(u"suspend"_s);
        if (std::holds_alternative<EditLeaseHolding>(surface->penState(device, scriptId)))
            surface->tellPen(device, scriptId, EditLeaseSuspended{});
        // The channel closed before the answer.
        while (surface->answerAcquire(scriptId, EditLeaseIdle{})) {}
        // Counting these pushes as applied without publishing them makes homeApplies skip them for
        // good, so their words must survive in the draft or a copy.
        applied = surface->pushes().size(); // what had not landed is lost with the channel
        surface->tellOnline(device, false);
    }

    void reconnect()
    {
        if (surface->isDeviceOnline(device))
            return;
        tell(u"reconnect"_s);
        // The pen and the other editor are set before tellOnline, so they are in place when the
        // model hears that the device is back.
        surface->setPen(device, scriptId, EditLeaseIdle{});
        if (otherHolds)
            surface->setEditorElsewhere(device, scriptId, u"Ana"_s);
        surface->tellOnline(device, true);
        const std::optional<QString> kept = draft();
        if (!kept)
            return;
        // A draft cannot be delivered while another editor holds the pen, so that case always ends
        // in a conflict.
        if (random.bounded(2) == 0 && !otherHolds) {
            tell(u"draft delivered"_s);
            // The draft is settled before the home's new version arrives, so the model also has to
            // get through the moment between the two.
            surface->tellDraftSettled(device, scriptId);
            publish(*kept);
        } else {
            tell(u"draft conflict"_s);
            const Script copy = homeScript(*kept, 0).withId(u"c%1"_s.arg(++words));
            // These copies are made by the hub and do not appear in surface->copies(), so check()
            // needs its own list of them.
            conflictCopies.append(copy);
            surface->tellConflict({.deviceId = device, .scriptId = scriptId, .copy = copy});
        }
    }

    /// The home applies, in order, the pushes that came under the pen.
    void homeApplies()
    {
        if (!surface->isDeviceOnline(device))
            return;
        while (applied < surface->pushes().size()) {
            // Taken by value, with the size read anew each round, since publish hands the model a
            // new version and that may add pushes.
            const FakeRemoteEditSurface::Push push = surface->pushes().at(applied++);
            if (push.underPen) {
                tell(u"home applies"_s);
                publish(push.script.text());
            }
        }
    }

    void publish(const QString &text)
    {
        home = homeScript(text, home.rev() + 1);
        model->setScript(home);
    }

    void advance(std::chrono::microseconds step)
    {
        tell(u"advance"_s);
        clock->advance(step);
    }

    void settle()
    {
        tell(u"-- settle"_s);
        // Each round frees the pen before granting, since a grant would otherwise turn into a
        // denial, then waits out the quiet spell and applies the pushes. What those versions set
        // off is dealt with in the next round.
        for (int round = 0; round < 3; ++round) {
            if (otherHolds) {
                otherHolds = false;
                surface->tellEditorsElsewhere(device, {});
            }
            reconnect();
            while (answerPending(EditLeaseHolding{})) {}
            clock->advance(RemoteEditModel::idleRelease * 2);
            homeApplies();
        }
    }

    void check()
    {
        const std::optional<QString> kept = draft();
        for (const QString &word : std::as_const(typed)) {
            SCOPED_TRACE(word.toStdString());
            if (containsWord(home.text(), word))
                continue;
            const bool inCopy = std::any_of(surface->copies().begin(), surface->copies().end(),
                                            [&](const Script &copy) {
                                                return containsWord(copy.text(), word);
                                            })
                || std::any_of(conflictCopies.begin(), conflictCopies.end(),
                               [&](const Script &copy) { return containsWord(copy.text(), word); });
            if (inCopy) {
                // A copy counts only if the user heard of it: by the notice, by the conflict
                // opening the copy, or because the screen had offered that word.
                EXPECT_TRUE(toldKeptAsCopy || toldConflict || offered.contains(word))
                    << "kept as a copy without a word to the user";
                continue;
            }
            // Neither the home nor a copy has the word, so the draft is the last place left.
            // ASSERT ends the check at the first lost word.
            ASSERT_TRUE(kept && containsWord(*kept, word)) << "lost";
            const bool shown = containsWord(model->shown().text(), word)
                || (model->droppedEdit() && containsWord(model->droppedEdit()->text(), word));
            EXPECT_TRUE(shown) << "only in a kept draft the screen neither shows nor offers";
        }
    }

    /// Words the screen offers to keep as a copy: closing keeps them so.
    void noteOffered()
    {
        if (model->droppedEdit())
            for (const QString &word : model->droppedEdit()->text().split(u' '))
                offered.insert(word);
    }

    static bool containsWord(const QString &text, const QString &word)
    {
        // Whole words are compared, so "w1" is not found inside "w12".
        return text.split(u' ').contains(word);
    }

    void tell(const QString &what) { log.append(what); }

    QStringList log;

private:
    QRandomGenerator random;
    Script home = homeScript(u""_s, 0);
    QStringList typed;
    QSet<QString> offered;
    QList<Script> conflictCopies;
    // Index of the first push the home has yet to deal with.
    qsizetype applied = 0;
    bool otherHolds = false;
    bool toldConflict = false;
    int words = 0;
};

TEST(RemoteEditProperty, EveryWordTypedHereEndsSomewhereTheUserWasToldOf)
{
    for (quint32 seed = 1; seed <= 500; ++seed) {
        SCOPED_TRACE(seed);
        RandomRemoteLife life;
        life.run(seed);
        // Stops at the first failing seed. HasFailure stays true for the rest of the test, so
        // later seeds would be reported as failing too.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << seed << ": " << life.log.join(u", "_s).toStdString();
            return;
        }
    }
}

} // namespace
} // namespace kestrovale::testing
