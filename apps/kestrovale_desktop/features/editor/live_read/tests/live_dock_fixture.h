// A live read led from the editor, bound to a live reading signal with a
// fake voice source, and a window in the app's light theme to show the
// dock and the notice in.
#pragma once

#include "kestrovale/editor_live_read/prompter_live_read_session.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/voice_trouble/system_settings_launcher.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kestrovale::testing {

/// Records the system pages asked for.
class RecordingSettingsLauncher final : public SystemSettingsLauncher
{
public:
    bool open(SystemSettingsPage page) override
    {
        pages.push_back(page);
        return true;
    }
    std::vector<SystemSettingsPage> pages;
};

class LiveDockFixture : public VoiceReadFixture
{
protected:
    LiveDockFixture()
    {
        signal.setVoice(&voice);
        signal.deviceName = [](const QString &id) -> std::optional<QString> {
            if (id == u"studio-mac")
                return QStringLiteral("Studio Mac");
            if (id == u"ipad")
                return QStringLiteral("iPad");
            return std::nullopt;
        };
        window = std::make_unique<QWidget>();
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        DeskThemeScope::install(window.get(), DeskColors::light());
    }

    /// A paused read of three paragraphs, led from the editor. A read of
    /// another script ends the running one; one of the same script is the
    /// running one.
    std::shared_ptr<PrompterSession> startRead(FollowMode mode, bool withModels = false, bool paused = true,
                                               const QString &scriptId = QStringLiteral("s1"))
    {
        Script script = scriptIn({QStringLiteral("one two three four"), QStringLiteral("five six seven"),
                                  QStringLiteral("eight nine ten")},
                                 {QStringLiteral("en"), QStringLiteral("en"), QStringLiteral("en")});
        if (scriptId != script.id())
            script = Script(ScriptFields{.id = scriptId,
                                         .title = QStringLiteral("Second talk"),
                                         .languageCode = QStringLiteral("en"),
                                         .text = QStringLiteral("one two three\n\nfour five six")});
        auto read = start(script, services(withModels),
                          PrompterStartOptions{.initialMode = mode, .startPaused = paused});
        read->setLedFromEditor(true);
        return read;
    }

    void bindRead(PrompterSession &read)
    {
        views.push_back(std::make_unique<PrompterLiveReadSession>(read));
        signal.bind(1, views.back().get());
    }

    /// Shows `widget` in the window, `width` wide.
    void showIn(QWidget *widget, int width = 900)
    {
        window->resize(width, 400);
        widget->setGeometry(0, 0, width, 400);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    static void click(QWidget *widget, QPoint at = {})
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }

    // Destroyed in reverse: the window first, then the views, the voice
    // source and the signal, all before the fixture ends the reads.
    LiveReadingSignal signal{clock};
    FakeLiveVoiceSource voice;
    std::vector<std::unique_ptr<PrompterLiveReadSession>> views;
    std::unique_ptr<QWidget> window;
};

} // namespace kestrovale::testing
