#pragma once

#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/reading_mode/device_posture.h"
#include "kestrovale/shell/app_state_scope.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell/show_list_door.h"
#include "kestrovale/shells/desktop_menu_bar.h"
#include "kestrovale/shells/desktop_shells.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace kestrovale::testing {

/// The studio's surface in these tests: a field that keeps the keys it is
/// given, leaving out the presses of the modifiers themselves.
class KeyField final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    QList<QKeyCombination> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
            keys.append(event->keyCombination());
        QLineEdit::keyPressEvent(event);
    }
};

/// A main window over the engine of a read fixture: the scopes the root
/// gives, the app state, scripts in memory and the show list's door, and
/// the shells (inside the menu bar when asked) filling it.
class ShellsFixture : public VoiceReadFixture
{
protected:
    ShellsFixture()
    {
        engine.services().add(appState);
        engine.services().addAs<ScriptRepository>(scripts);
        engine.services().add(showListDoor);
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        AppStateScope::install(window.get(), appState);
        // The read's screen is not what these tests look at.
        MainWindowRead::of(engine).setSurfaceFactory([](const MainWindowReadSurfaceInputs &, QWidget *over) {
            return new QWidget(over);
        });
        window->resize(1000, 700);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
    }
    ~ShellsFixture() override
    {
        MainWindowRead::of(engine).close();
        window.reset();
        settle();
    }

    /// Runs what is posted, retired widgets' deletion included, which
    /// waits for an event loop that the tests never start.
    static void settle()
    {
        drainEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    }

    /// The shells over `posture`, filling the window, shown.
    DesktopShells &makeShells(DevicePosture posture = DevicePosture::unknown, bool withMenuBar = false)
    {
        shells = new DesktopShells(
            engine,
            [this](ShellPageState &, QWidget *parent) -> QWidget * {
                field = new KeyField(parent);
                return field;
            },
            window.get(), std::make_unique<FixedPostureSource>(posture));
        QWidget *top = shells;
        if (withMenuBar)
            top = menuBar = new DesktopMenuBar(engine, shells, window.get());
        window->layout()->addWidget(top);
        window->show();
        settle();
        return *shells;
    }

    std::shared_ptr<DesktopAppState> appState = std::make_shared<DesktopAppState>(engine.preferences());
    std::shared_ptr<MemoryScriptRepository> scripts = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<ShowListDoor> showListDoor = std::make_shared<ShowListDoor>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<DesktopShells> shells;
    QPointer<DesktopMenuBar> menuBar;
    /// The studio's field of the page built last.
    QPointer<KeyField> field;
};

} // namespace kestrovale::testing
