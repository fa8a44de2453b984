/*
 * Builds one app engine over fakes held as members, on which derived tests start script reads
 * through the helpers here. The services handed to a read point back into the fixture, so the hub,
 * the windows and the fixture itself must outlive the sessions. Member order matters as well:
 * later members are built from earlier ones and destroyed before them.
 */
#pragma once

#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/read/prompter_session.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace kestrovale::testing {

/// An engine with a main window over a fake host (its window management
/// recorded), and reads started on it
/// with a recording hub, windows and follow controller; reads left running
/// are ended with the fixture.
class ReadFixture : public TestFixture
{
protected:
    ReadFixture() { window->resize(800, 600); }

    ~ReadFixture() override
    {
        // Sessions end here, while the hub, the windows and the engine still exist; draining then
        // handles what is still queued. A session that a test has already ended stays in the list,
        // so end is called on it again.
        for (const auto &session : sessions)
            resultOf(session->end());
        drainEvents();
    }

    PrompterReadServices services()
    {
        return {.connectivity = &hub, .windows = &windows, .follow = [this](PrompterFollowSetup setup) {
                    auto made = std::make_unique<FakeFollow>(std::move(setup));
                    // Ownership goes to the caller with the returned pointer. This raw one lets a
                    // test reach the latest controller made, and it is not reset when that
                    // controller is destroyed.
                    follow = made.get();
                    return made;
                }};
    }

    std::shared_ptr<PrompterSession> startPaused(const Script &script)
    {
        auto session = resultOf(PrompterSession::start(engine, script, services(),
                                                       {.onReadEnded = [](double) {}, .startPaused = true}));
        sessions.append(session);
        return session;
    }

    static Script scriptOf(const QString &text, QString id = QStringLiteral("s1"))
    {
        return Script(ScriptFields{.id = std::move(id),
                                   .title = QStringLiteral("Talk"),
                                   .languageCode = QStringLiteral("en"),
                                   .text = text});
    }

    /// Thirty words in three paragraphs.
    static QString thirtyWords()
    {
        QStringList paragraphs;
        for (int p = 0; p < 3; ++p) {
            QStringList words;
            // Numbers run on through the paragraphs: p = 2 and w = 3 give w23.
            for (int w = 0; w < 10; ++w)
                words.append(QStringLiteral("w%1").arg(p * 10 + w));
            paragraphs.append(words.join(u' '));
        }
        return paragraphs.join(QStringLiteral("\n\n"));
    }

    QTemporaryDir folder;
    FakeHost fakeHost;
    FakeWindowManagement windowManager;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // The path comes from `folder` and the engine below takes the backend, so this member has to
    // stand between them.
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(QStringLiteral("preferences.json"))});
    AppEngine engine{EngineInit{.endpoint = fakeHost.engineEnd(),
                                .plugins = {.windowManager = &windowManager},
                                .window = window.get()},
                     std::make_shared<EngineScope>(), backend,
                     AppEngineSettings{.diagnostics = [](const QString &) {}}};
    FakeConnectivity hub;
    FakeWindows windows;
    FakeFollow *follow = nullptr;
    QList<std::shared_ptr<PrompterSession>> sessions;
};

} // namespace kestrovale::testing
