/*
 * Gives the session tests a real PrompterSession over fake surroundings. start builds the
 * services, hands them to PrompterSession::start and remembers the session; the follow factory
 * keeps a pointer to the newest fake controller, through which a test plays the part of the voice
 * or the scroller. Fractions and reports collect what the session tells at its end.
 */
#pragma once

#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/desktop/testing/test_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/read/prompter_session.h"

#include <gtest/gtest.h>

namespace kestrovale::testing {

inline Script scriptOf(const QString &text, QString id = QStringLiteral("s1"),
                       QString title = QStringLiteral("Talk"))
{
    return Script(ScriptFields{.id = std::move(id),
                               .title = std::move(title),
                               .languageCode = QStringLiteral("en"),
                               .text = text});
}

/// Ten words in three paragraphs: starts 0, 4, 7.
inline const QString tenWords = QStringLiteral("one two three four\n\nfive six seven\n\neight nine ten");

/// Reads over a recording hub, fake windows and a fake follow controller,
/// each ended when the test ends.
class PrompterSessionTest : public TestFixture
{
protected:
    ~PrompterSessionTest() override
    {
        // Runs before any member is destroyed, so the sessions end while the hub, windows and
        // engine they use still exist. Ending an already ended session is harmless.
        for (const auto &session : sessions)
            resultOf(session->end());
        drainEvents();
    }

    PrompterReadServices services(bool withHub = true, bool withWindows = true)
    {
        return {.connectivity = withHub ? &hub : nullptr,
                .windows = withWindows ? &windows : nullptr,
                .follow =
                    [this](PrompterFollowSetup setup) {
                        auto made = std::make_unique<FakeFollow>(std::move(setup));
                        // Borrowed, not owned: the caller of the factory owns the controller, and
                        // the next one made replaces this pointer.
                        follow = made.get();
                        return made;
                    },
                .onReadReport = [this](const ReadEndReport &report) { reports.append(report); }};
    }

    std::shared_ptr<PrompterSession> start(const Script &script, PrompterStartOptions options = {},
                                           std::optional<PrompterReadServices> given = std::nullopt)
    {
        // A test's own callback is kept; otherwise the fraction is recorded here, so the session
        // always has a callback when started this way.
        if (!options.onReadEnded)
            options.onReadEnded = [this](double fraction) { fractions.append(fraction); };
        auto session = resultOf(PrompterSession::start(test.engine, script, given ? *given : services(),
                                                       options));
        sessions.append(session);
        return session;
    }

    std::shared_ptr<PrompterSession> startPaused(const Script &script, PrompterStartOptions options = {})
    {
        options.startPaused = true;
        return start(script, options);
    }

    TestEngine test;
    FakeConnectivity hub;
    FakeWindows windows;
    FakeFollow *follow = nullptr;
    QList<double> fractions;
    QList<ReadEndReport> reports;
    QList<std::shared_ptr<PrompterSession>> sessions;
};

} // namespace kestrovale::testing
