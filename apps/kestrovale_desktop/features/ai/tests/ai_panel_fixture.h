/*
 * Builds a panel model on a scripted assistant and a recording editor, then lets a test drive it
 * one step at a time. make() has to come first, since the helpers below it read the panel it
 * creates. A test then sends a message with say(), plays the reply with answer(), and reads the
 * result from the turns, from threadOf() or from what the editor recorded. Questions about consent
 * and settings are coroutines parked on one-shots, so the test decides when they finish.
 */
#pragma once

// What the panel's tests share: a panel over a played assistant and a
// recording editor, with the consent of both providers given unless a test
// takes it back, and a thread written out as short lines.

#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_ai/ai_panel_model.h"
#include "kestrovale/desktop_ai/testing/scripted_assistant.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace kestrovale::testing {

using namespace Qt::StringLiterals;

/// 30 words in three paragraphs, the second opened by a cue line.
inline const QString threeParagraphs = u"Welcome to the harbour tour, everyone, and thank you for coming.\n\n"
                                       "##>2\nWe walk along the old harbour wall towards the lighthouse.\n\n"
                                       "The tour ends at the fish market by noon today."_s;

inline QString statusName(AiEditStatus status)
{
    return enumName(status);
}

inline QString targetName(AiEditTarget target)
{
    switch (target) {
    case AiEditTarget::selection:
        return u"selection"_s;
    case AiEditTarget::section:
        return u"section"_s;
    case AiEditTarget::document:
        return u"document"_s;
    }
    // Reached only by a value outside the three enumerators; its line in the thread then has an
    // empty target between two colons.
    return {};
}

/// "user:text", "chat:text" (with "…" while streaming, "!" and the failure
/// when failed), "edit:target:status:proposal".
inline QStringList threadOf(const AiPanelModel &panel)
{
    QStringList lines;
    for (const AiTurn &turn : panel.turns()) {
        if (const AiUserTurn *user = turn.user()) {
            lines.append(u"user:"_s + user->text);
        } else if (const AiChatTurn *chat = turn.chat()) {
            QString line = u"chat:"_s + chat->text + (chat->streaming ? u"…"_s : QString());
            // The failure follows whatever text had arrived: "Part" failing with "bad key" reads
            // "chat:Part!failed:bad key". A missing connection is named without its detail.
            if (chat->error)
                line += (chat->error->kind == AiTurnFailure::Kind::notConnected
                             ? u"!notConnected"_s
                             : u"!failed:"_s + chat->error->detail);
            lines.append(line);
        } else if (const AiEditTurn *edit = turn.edit()) {
            QString line = u"edit:"_s + targetName(edit->target) + u':' + statusName(edit->status) + u':'
                + edit->proposal;
            // Unlike a chat line, this gives the detail alone, so the kind of failure has to be
            // checked on the turn itself.
            if (edit->error)
                line += u"!"_s + edit->error->detail;
            lines.append(line);
        }
    }
    return lines;
}

// The pointer is taken by value so that the coroutine's frame holds a share of the one-shot for as
// long as it waits, even if the fixture's own pointer is replaced meanwhile.
inline QCoro::Task<bool> answerWhenTold(std::shared_ptr<InlineOneShot<bool>> answer)
{
    auto waiting = answer->wait();
    co_return co_await waiting;
}

class AiPanelTest : public TestFixture
{
protected:
    AiPanelTest()
    {
        consent->allow(AiProvider::anthropic);
        consent->allow(AiProvider::openai);
    }

    ScriptedAssistant assistant;
    RecordingEditor editor{threeParagraphs};
    // Must stay above `consent`, whose initializer calls access() on it: members are initialized
    // in the order they are declared.
    MemoryAiPreferences preferences;
    std::shared_ptr<AiChatConsent> consent = std::make_shared<AiChatConsent>(preferences.access());
    /// The providers asked about, in order; each question is answered by
    /// `consentAnswer`, or waits for `heldConsent` when that is set.
    QList<AiProvider> asked;
    bool consentAnswer = true;
    std::shared_ptr<InlineOneShot<bool>> heldConsent;
    /// Opened settings wait until the test completes this.
    std::shared_ptr<InlineOneShot<bool>> settingsClosed;
    int settingsOpened = 0;
    QList<bool> openRequests;
    // Null until make(). Being declared below the assistant, the editor and the consent, it is
    // destroyed before them.
    std::unique_ptr<AiPanelModel> panel;
    // Counted from the moment make() connects, so a change signalled inside the model's
    // constructor is not included.
    int redraws = 0;

    // Set the assistant's and the editor's fields before calling this: the model starts its first
    // load when constructed, and this returns once that load is over.
    AiPanelModel &make(bool readOnly = false, bool expanded = true)
    {
        AiPanelInputs inputs{
            .service = assistant.service(),
            .editor = editor.editor(readOnly),
            .consent = consent,
            .askConsent =
                [this](AiProvider provider) {
                    // Noted before any answer, so a question still held open is already in the
                    // list.
                    asked.append(provider);
                    if (heldConsent)
                        return answerWhenTold(heldConsent);
                    auto now = InlineOneShot<bool>::make();
                    now->complete(consentAnswer);
                    return answerWhenTold(now);
                },
            .openKeySettings = [this]() -> QCoro::Task<void> { return openSettings(); },
            .onOpenChanged = [this](bool open) { openRequests.append(open); },
            .open = expanded,
        };
        panel = std::make_unique<AiPanelModel>(std::move(inputs));
        QObject::connect(panel.get(), &AiPanelModel::changed, [this] { ++redraws; });
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a reference.
        EXPECT_TRUE(waitUntil([&] { return !panel->loading(); }));
        return *panel;
    }

    // Runs up to the wait before the caller gets control back, so `settingsClosed` can be
    // completed right after the panel opened the settings. A second opening replaces the one-shot.
    // The value it is completed with is ignored.
    QCoro::Task<void> openSettings()
    {
        ++settingsOpened;
        settingsClosed = InlineOneShot<bool>::make();
        auto waiting = settingsClosed->wait();
        co_await waiting;
    }

    /// Runs what the assistant was told to send.
    static void play()
    {
        // Work handled in one pass may queue more, hence several. No time is waited out, so
        // anything that may take longer needs waitUntil().
        for (int round = 0; round < 4; ++round)
            QCoreApplication::processEvents();
    }

    // Returns with the request still open; nothing is answered until the test sends pieces or
    // calls answer().
    void say(const QString &message)
    {
        panel->setComposer(message);
        panel->submit();
    }

    /// Plays a whole answer to the last request.
    void answer(const QStringList &pieces)
    {
        // Adds to what the test already sent on this request, so answer({}) just ends it.
        ScriptedAssistant::Request &request = assistant.last();
        for (const QString &piece : pieces)
            assistant.send(request, piece);
        assistant.end(request);
        play();
    }

    // The thread must not be empty. The last turn may be of any kind; it is a card only when the
    // answer ended in one.
    quint64 lastTurnId() const { return panel->turns().last().id; }
    const AiEditTurn *lastEdit() const
    {
        for (qsizetype i = panel->turns().size() - 1; i >= 0; --i) {
            if (const AiEditTurn *edit = panel->turns()[i].edit())
                return edit;
        }
        return nullptr;
    }
    // Searches like lastEdit(), from the newest turn back, and gives 0 when the thread has no
    // edit.
    quint64 lastEditId() const
    {
        for (qsizetype i = panel->turns().size() - 1; i >= 0; --i) {
            if (panel->turns()[i].edit())
                return panel->turns()[i].id;
        }
        return 0;
    }
};

} // namespace kestrovale::testing
