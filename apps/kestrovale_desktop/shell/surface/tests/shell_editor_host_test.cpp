// The editor host over a real read of the prompter: the screen sees the
// text on air through the page's live reading signal.
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/editor_live_read/prompter_live_read_session.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/shell_surface/shell_editor_host.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class ShellEditorHostTest : public VoiceReadFixture
{
protected:
    void SetUp() override
    {
        repository = std::make_shared<FileScriptRepository>(folder.filePath(u"scripts"_s));
        engine.services().addAs<ScriptRepository>(repository);
        for (const Script &script : {shown, other})
            ASSERT_TRUE(resultOf(repository->saveScript(script)));
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        host = std::make_unique<ShellEditorHost>(engine, live, std::nullopt, ShellEditorHost::Launch(),
                                                 window.get());
        host->showScript(shown.id());
        ASSERT_TRUE(waitUntil([this] { return host->view() != nullptr; }));
    }
    void TearDown() override
    {
        host.reset();
        window.reset();
        live.dispose();
    }
    /// Binds the page's signal to the read, as the page does while the
    /// editor shows its script.
    void bindLive(PrompterSession &read)
    {
        liveRead = std::make_unique<PrompterLiveReadSession>(read);
        live.bind(1, liveRead.get());
    }

    const Script shown = scriptIn({u"one two three"_s, u"four five"_s}, {u"en"_s, u"en"_s});
    const Script other = shown.withId(u"s2"_s);
    std::shared_ptr<FileScriptRepository> repository;
    LiveReadingSignal live{engine.sharedTimers()};
    std::unique_ptr<PrompterLiveReadSession> liveRead;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<ShellEditorHost> host;
};

TEST_F(ShellEditorHostTest, TheScreenSeesTheLiveReadOfThePagesSignalOnAir)
{
    EXPECT_EQ(host->view()->model().params().liveSignal.data(), &live);
    EXPECT_FALSE(host->view()->model().onAir());

    const std::shared_ptr<PrompterSession> read = start(shown, services(false), {.startPaused = true});
    read->setLedFromEditor(true);
    bindLive(*read);
    ASSERT_TRUE(live.isLive());
    ASSERT_TRUE(host->view()->model().onAir());
    EXPECT_EQ(host->view()->model().onAir()->id(), shown.id());

    resultOf(read->end());
    EXPECT_FALSE(host->view()->model().onAir());
}

TEST_F(ShellEditorHostTest, AWindowThatGoesDuringALiveReadTakesItsHostWithoutAWordToTheScreen)
{
    const std::shared_ptr<PrompterSession> read = start(shown, services(false), {.startPaused = true});
    read->setLedFromEditor(true);
    bindLive(*read);
    ASSERT_TRUE(live.isLive());

    // As at the program's end: the host goes with its window, whose texts
    // and colours are gone by the time the host closes its screen.
    host.release();
    window.reset();
    resultOf(read->end());
}

} // namespace
