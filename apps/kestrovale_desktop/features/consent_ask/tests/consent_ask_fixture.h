/*
 * Sets up what the consent tests run in: a real window with an engine, a virtual clock, a
 * recording browser and a consent object whose store is a plain member. A test shows a card, waits
 * with cardShown(), presses parts by their object names and then reads answer, browser, log or
 * notice(). Construction order matters, because the members refer to one another.
 */
#pragma once

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// The user's browser: keeps the addresses it was asked to open.
class RecordingLauncher final : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &) const override { return true; }
    bool launch(const QUrl &url) override
    {
        // Reports success for any address, so a test sees what was asked for without a browser
        // starting.
        launched.append(url);
        return true;
    }
    QList<QUrl> launched;
};

/// A main window of an engine on a virtual clock, speaking English, with a
/// notice host, a browser that records what it opens, and the crash-report
/// answer ("desk.privacy.crashReports") in `answer`.
class ConsentAskTest : public TestFixture
{
public:
    ConsentAskTest()
    {
        // Theme and language are installed on the window before it is shown, since the cards look
        // both up from their context widget.
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        (new QVBoxLayout(window.get()))->addWidget(page);
        notices = new KestrovaleNoticeHost(window.get());
        window->resize(1200, 800);
        window->show();
    }
    ~ConsentAskTest() override
    {
        // The window goes first, while the engine and the other members still exist. Draining the
        // events then lets work queued by its destruction, such as the end of a coroutine waiting
        // for a card, run before those members go.
        window.reset();
        drainEvents();
    }

    /// The open modal layer over the window (it has no meta-object of its own).
    DeskModalOverlay *card() const
    {
        // Looks at direct children of the window and passes over a layer that is closing. A card
        // thus counts as gone once its closing begins, even though the object may still exist.
        for (QObject *child : window->children())
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                return layer;
        return nullptr;
    }
    /// Waits for a card and lets its entrance end.
    DeskModalOverlay *cardShown()
    {
        // Null when no card came up in time, so a test should assert on the result before using
        // it.
        if (!waitUntil([this] { return card() != nullptr; }))
            return nullptr;
        card()->transition()->finish();
        return card();
    }
    // Takes the object names set by the cards, such as "crash.ask.accept". Null both when no card
    // is open and when the card has no such part.
    QWidget *part(const QString &key) const { return card() ? card()->findChild<QWidget *>(key) : nullptr; }
    void press(const QString &key)
    {
        QWidget *button = part(key);
        // A failed assertion leaves just this helper; the calling test runs on to its next line.
        ASSERT_TRUE(button) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    /// A press on the barrier beside the card.
    void pressBeside()
    {
        ASSERT_TRUE(card());
        // The point is in the top left corner of the layer, which is what card() returns, not the
        // card widget within it.
        QTest::mouseClick(card(), Qt::LeftButton, {}, QPoint(4, 4));
    }
    std::optional<NoticeEntryInfo> notice() const
    {
        // Empty when no notice is showing.
        const auto current = notices->model()->current();
        return current ? notices->model()->entry(*current) : std::nullopt;
    }

    // What the consent object reads and writes through the two closures below; empty stands for
    // not yet answered. It is declared before consent so that it exists should the store be read
    // during construction.
    std::optional<bool> answer;
    std::shared_ptr<DesktopCrashConsent> consent = std::make_shared<DesktopCrashConsent>(
        CrashAnswerStore{.read = [this] { return answer; },
                         .write = [this](std::optional<bool> given) { answer = given; }});
    QTemporaryDir folder;
    FakeHost fakeHost;
    RecordingLauncher browser;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    // Declared before page, which is created as its child. The window owns page and notices, so
    // those two pointers dangle once it is reset.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *page = new QWidget(window.get());
    KestrovaleNoticeHost *notices = nullptr;
    QStringList log;
    // Last of the members, since it takes the host end, browser, window, folder and clock, and its
    // diagnostics go to log. Members are destroyed in reverse order, so the engine goes before the
    // things it uses.
    AppEngine engine{EngineInit{.endpoint = fakeHost.engineEnd(),
                                .plugins = {.urlLauncher = &browser},
                                .window = window.get()},
                     std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(QStringLiteral("preferences.json"))}),
                     AppEngineSettings{.clock = clock,
                                       .timers = clock,
                                       .diagnostics = [this](const QString &line) { log.append(line); }}};
};

} // namespace kestrovale::testing
