/*
 * Gives tests a display window without a real host or show: a member model with fields to set, and
 * an engine with its own window on virtual time. A test changes the model's fields and then calls
 * receive() or notify(), because writing a field alone sends no signal. Moving the clock drives
 * the engine's timers and its time of day together.
 */
#pragma once

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/display_windows/member_display_model.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace kestrovale::testing {

/// A member model whose fields the test sets; `notify` tells the surface.
class FakeMember final : public MemberDisplayModel
{
public:
    SessionConnectionState state = SessionConnectionState::connected;
    FollowMode mode = FollowMode::rirurOzari;
    std::optional<QString> hash;
    PrompterScript shown;
    int word = 0;
    // Separate from word: setting one does not move the other, and this one stays empty until a
    // test fills it.
    std::optional<int> raw;
    std::optional<int> lead;
    std::shared_ptr<ScreenVersion> version;
    bool listening = false;
    bool fellBack = false;
    int disposals = 0;

    SessionConnectionState connectionState() const override { return state; }
    FollowMode followMode() const override { return mode; }
    std::optional<QString> scriptHash() const override { return hash; }
    const PrompterScript &script() const override { return shown; }
    int position() const override { return word; }
    std::optional<int> rawPosition() const override { return raw; }
    std::optional<int> highlightLead() const override { return lead; }
    std::shared_ptr<ScreenVersion> versionOnScreen() const override { return version; }
    bool listeningForShow() const override { return listening; }
    bool micFellBack() const override { return fellBack; }
    // Counts and frees nothing, so a test can see whether the model was let go exactly once.
    void dispose() override { ++disposals; }

    // Sends changed() last, with text and hash already in step. Other fields set before the call
    // are seen on the same signal.
    void receive(const QString &text)
    {
        shown = PrompterScript::fromText(text);
        hash = QStringLiteral("h-") + QString::number(qHash(text));
        Q_EMIT changed();
    }
    void notify() { Q_EMIT changed(); }
};

/// An engine of its own (preferences, host, window) on virtual time, its
/// window speaking English.
struct WindowEngine {
    // The order of these members matters: engine is built from host, window, backend and clock and
    // writes to lines, so it is declared after them and destroyed before them.
    QTemporaryDir folder;
    FakeHost host;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QWidget window;
    std::shared_ptr<PreferenceBackend> backend;
    QStringList lines;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd(), .window = &window},
                     std::make_shared<EngineScope>(), backend,
                     AppEngineSettings{.clock = clock,
                                       .timers = clock,
                                       .diagnostics = [this](const QString &line) { lines.append(line); }}};

    /// `shared`: the process's preferences, when this engine is one more
    /// window of the process.
    explicit WindowEngine(std::shared_ptr<PreferenceBackend> shared = nullptr)
        : backend(shared ? std::move(shared)
                         : std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                             .file = folder.filePath(QStringLiteral("preferences.json"))}))
    {
        // Set here and taken back in the destructor, so reduced motion does not stay on after this
        // engine.
        KestrovaleMotion::setReduced(true);
        window.resize(1000, 700);
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
    }
    ~WindowEngine()
    {
        // What the window shows goes before the engine it works with.
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        KestrovaleMotion::setReduced(false);
    }

    void advance(int ms) { clock->advance(std::chrono::milliseconds(ms)); }
};

} // namespace kestrovale::testing
