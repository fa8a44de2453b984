/*
 * Checks how the voice lock glyph in the prompter's top bar looks and behaves, using a real engine
 * and read session over fake host, connectivity, windows and pack store. A test may first call
 * `makeCore`, which registers voice lock with the engine, and then `show`, which starts a read and
 * builds the surface over it. What is registered or switched on before `show` decides the glyph's
 * state. Teardown takes the pieces apart in a fixed order.
 */
#include "kestrovale/desktop/testing/lifecycle_fakes.h"
#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter_screen/prompter_surface.h"
#include "kestrovale/prompter_screen/reading_voice_sheet_opener.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_lock/desktop_veziz_avor.h"
#include "kestrovale/voice_lock/veziz_avor_glyph.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A read over the window of its engine, with or without voice lock.
class SurfaceVoiceLockTest : public TestFixture
{
protected:
    SurfaceVoiceLockTest()
    {
        window.resize(1000, 700);
        l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
        window.show();
    }
    // The surface goes first because it was built over the session, and the session is ended
    // before voice lock is disposed.
    ~SurfaceVoiceLockTest() override
    {
        surface.reset();
        if (session)
            resultOf(session->end());
        // Work still on pool threads may post results back to this thread, so the pool is emptied
        // first and the posted events delivered next, while the core still exists.
        QThreadPool::globalInstance()->waitForDone();
        drainEvents();
        // Resetting the pointer drops just the fixture's own reference, so the core is shut down
        // explicitly instead of relying on its destructor.
        if (core)
            core->dispose();
        core.reset();
        if (manager)
            store->finish(u"tessmere"_s, {});
    }

    // Call this before `show`, so that the core is registered by the time the surface is built.
    // Without it `manager` and `core` stay null and the read has no voice lock.
    void makeCore()
    {
        store->packs[u"tessmere"_s] = LifecyclePackStore::Pack{true, u"2026-10-26"_s};
        manager = std::make_unique<SpeechModelManager>(SpeechModelCatalog::desktopCatalog(), store,
                                                       SpeechModelManagerSettings{
                                                           .runStartupCleanup = false});
        core = DesktopVezizAvor::create(engine, *manager,
                                        std::make_shared<DesktopVoiceSettings>(engine.preferences()),
                                        folder.path(), [](const std::optional<VoiceFocusSetup> &) {});
        engine.services().add(core);
    }

    /// A read in `language`; with `withEngines`, over the packs of `makeCore`.
    PrompterSurface *show(const QString &language = u"en"_s)
    {
        // The read starts in auto-scroll, so following the voice is not needed to show it.
        // `speechModels` stays null unless `withEngines` is set, even after `makeCore`.
        session = resultOf(PrompterSession::start(
            engine,
            Script(ScriptFields{.id = u"s"_s,
                                .title = u"T"_s,
                                .languageCode = language,
                                .text = u"One two three."_s}),
            PrompterReadServices{.connectivity = &hub,
                                 .windows = &windows,
                                 .speechModels = withEngines ? manager.get() : nullptr},
            {.initialMode = FollowMode::autoScroll, .onReadEnded = [](double) {}}));
        surface = std::make_unique<PrompterSurface>(
            PrompterSurfaceInputs{.session = session, .engine = &engine, .onClose = [] {}}, &window);
        // No layout manages the surface, so it is given the window's 1000 by 700 area by hand.
        surface->setGeometry(window.rect());
        surface->show();
        // Loading finishes asynchronously; waiting for it and then running pending events lets the
        // tests inspect settled parts.
        resultOf(surface->whenLoaded());
        QApplication::processEvents();
        return surface.get();
    }

    // Members are destroyed in reverse order, so the window outlives the engine that points to it
    // and the surface parented to it.
    QWidget window;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QTemporaryDir folder;
    FakeHost host;
    AppEngine engine{
        EngineInit{.endpoint = host.engineEnd(), .window = &window}, std::make_shared<EngineScope>(),
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"preferences.json"_s)}),
        AppEngineSettings{.clock = clock, .timers = clock, .diagnostics = [](const QString &) {}}};
    FakeConnectivity hub;
    FakeWindows windows;
    std::shared_ptr<LifecyclePackStore> store = std::make_shared<LifecyclePackStore>();
    // Declared before `core`, which is created with a reference to this manager, so the manager is
    // destroyed later.
    std::unique_ptr<SpeechModelManager> manager;
    std::shared_ptr<VoiceFocusCore> core;
    std::shared_ptr<PrompterSession> session;
    std::unique_ptr<PrompterSurface> surface;
    // Read once inside `show`, so set it beforehand.
    bool withEngines = false;
};

TEST_F(SurfaceVoiceLockTest, TheTopBarHoldsTheCompactWhiteGlyph)
{
    makeCore();
    PrompterSurface *shown = show();
    auto *glyph = dynamic_cast<VezizAvorGlyph *>(shown->part(u"voice-lock-glyph"_s));
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->core(), core.get());
    EXPECT_TRUE(glyph->isVisibleTo(shown->part(u"reading-top-bar"_s)));
    EXPECT_EQ(glyph->size(), QSize(VezizAvorGlyph::compactButtonSize, VezizAvorGlyph::compactButtonSize));
    EXPECT_EQ(glyph->shownStatus(), VoiceFocusStatus::off) << "a read without voice engines";
    // The alpha byte 0xB3 is 179, and 179 / 255 is about 0.70.
    EXPECT_EQ(glyph->button()->options().color, std::optional<QRgb>(0xB3FFFFFF)) << "white at 70 % while off";
    if (const QByteArray shots = qgetenv("KESTROVALE_SURFACE_SHOTS"); !shots.isEmpty())
        shown->grab().save(QString::fromLocal8Bit(shots) + u"/voice-lock-top-bar.png"_s);
}

TEST_F(SurfaceVoiceLockTest, WithoutVoiceLockTheTopBarHasNoGlyph)
{
    PrompterSurface *shown = show();
    // The part is still found by name without a core; it is hidden, and its zero size hint asks
    // for no room in the bar.
    QWidget *glyph = shown->part(u"voice-lock-glyph"_s);
    ASSERT_TRUE(glyph);
    EXPECT_TRUE(glyph->isHidden());
    EXPECT_EQ(glyph->sizeHint(), QSize(0, 0));
}

TEST_F(SurfaceVoiceLockTest, WithNoPackForTheLanguageTheGlyphOpensTheReadsVoiceSheet)
{
    makeCore();
    // Voice lock is on and the read gets the manager, so the language is what leaves the glyph at
    // `needsPack`, although the store holds the "tessmere" pack.
    core->setEnabled(true);
    withEngines = true;
    std::shared_ptr<PrompterSession> opened;
    engine.services().add(std::make_shared<ReadingVoiceSheetOpener>(ReadingVoiceSheetOpener{
        .open = [&opened](QWidget *, std::shared_ptr<PrompterSession> read) { opened = std::move(read); }}));
    PrompterSurface *shown = show(u"ja"_s); // no pack follows Japanese
    auto *glyph = dynamic_cast<VezizAvorGlyph *>(shown->part(u"voice-lock-glyph"_s));
    ASSERT_TRUE(glyph);
    ASSERT_EQ(glyph->shownStatus(), VoiceFocusStatus::needsPack);
    QWidget *button = glyph->button();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // Pointer equality shows that the click handed over this very read, not another session.
    EXPECT_EQ(opened, session);
    EXPECT_TRUE(core->enabled()) << "choosing a pack leaves voice lock on";
}

} // namespace
