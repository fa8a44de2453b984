// The main window's prompter screen over a sample read in auto-scroll, for
// looking at by eye and for screenshots (scripts/x11-screenshot.sh):
//
//   kestrovale_surface_preview [--state running|folded|notice|options|fullscreen] [--size WxH]
//                              [--locale CODE] [--theme dark|light]
//
// "folded" lets the chrome fold (chromeHiding minimal) after three seconds;
// "notice" asks for voice following with no speech pack on the computer, so
// the voice notice shows; "options" opens the reading options sheet.
// --locale speaks that language (English unless told); --theme gives the
// window the desk's dark (the default) or light colours and the reading
// theme a reader of that theme starts with (classic on dark, paper on light).
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/prompter_screen/prompter_surface.h"
#include "kestrovale/read/prompter_display_store.h"
#include "kestrovale/read/prompter_session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

Script sampleScript()
{
    const QStringList paragraphs = {
        u"Good evening, and welcome to the late edition. Tonight we look at the river, the bridge and the "
        u"people who keep the city moving."_s,
        u"First, the weather: a clear night, a cold morning, and rain by the afternoon."_s,
        u"The council met today to talk about the new tram line. It will run from the station to the "
        u"harbour."_s,
        u"Construction begins in spring. Residents have until Friday to comment."_s,
        u"That is all for tonight. Thank you for watching, and good night."_s,
    };
    return Script(ScriptFields{.id = u"preview"_s,
                               .title = u"Late edition"_s,
                               .languageCode = u"en"_s,
                               .text = paragraphs.join(u"\n\n"_s)});
}

void tap(QWidget *widget)
{
    if (!widget)
        return;
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, {}, {});
    QApplication::sendEvent(widget, &release);
}

QCoro::Task<void> run(AppEngine &engine, QWidget &window, QString state, std::optional<QString> readingTheme,
                      std::unique_ptr<PrompterSurface> &surface)
{
    if (state == u"folded" || readingTheme) {
        const PrompterDisplayStore store(&engine);
        PrompterDisplayChange change{.themeId = readingTheme};
        if (state == u"folded")
            change.chromeHiding = ChromeHiding::minimal;
        const auto saving = store.save(PrompterDisplaySettings().copyWith(change));
        co_await saving;
    }
    const FollowMode mode = state == u"notice" ? FollowMode::rirurOzari : FollowMode::autoScroll;
    const auto starting = PrompterSession::start(engine, sampleScript(), {},
                                                 {.initialMode = mode, .onReadEnded = [](double) {}});
    const std::shared_ptr<PrompterSession> session = co_await starting;
    // The switch puts the preview window itself into full screen.
    auto fullScreen = std::make_shared<PrompterFullScreen>([&window](bool on) -> QCoro::Task<bool> {
        if (on)
            window.showFullScreen();
        else
            window.showNormal();
        co_return true;
    });
    surface = std::make_unique<PrompterSurface>(PrompterSurfaceInputs{.session = session,
                                                                      .engine = &engine,
                                                                      .onClose = [] { QApplication::quit(); },
                                                                      .fullScreen = fullScreen},
                                                &window);
    surface->setGeometry(window.rect());
    surface->show();
    if (state == u"notice" && !session->playing())
        session->togglePlay();
    if (state == u"fullscreen")
        QTimer::singleShot(300, surface.get(), [&surface] { tap(surface->part(u"reading-full-screen"_s)); });
    if (state == u"options")
        QTimer::singleShot(300, surface.get(), [&surface] { tap(surface->part(u"reading-options"_s)); });
}

class ResizingWindow final : public QWidget
{
public:
    std::unique_ptr<PrompterSurface> *surface = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override { fit(); }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange)
            QTimer::singleShot(0, this, [this] { fit(); });
    }

private:
    void fit()
    {
        if (surface && *surface)
            (*surface)->setGeometry(rect());
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"state"_s, u"running, folded, notice, options or fullscreen"_s, u"state"_s,
                      u"running"_s});
    parser.addOption({u"size"_s, u"Window size"_s, u"WxH"_s, u"1280x820"_s});
    parser.addOption({u"locale"_s, u"The language code the screens speak"_s, u"code"_s, u"en"_s});
    parser.addOption({u"theme"_s, u"dark or light"_s, u"theme"_s});
    parser.process(app);
    const QString state = parser.value(u"state"_s);
    const QString theme = parser.value(u"theme"_s);
    if (!theme.isEmpty() && theme != u"dark" && theme != u"light") {
        qWarning("--theme is dark or light");
        return 2;
    }
    const QStringList size = parser.value(u"size"_s).split(u'x');

    QTemporaryDir folder;
    testing::FakeHost host;
    AppEngine engine(EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}));

    ResizingWindow window;
    std::unique_ptr<PrompterSurface> surface;
    window.surface = &surface;
    window.setWindowTitle(u"Kestrovale prompter surface (%1)"_s.arg(state));
    window.resize(size.value(0).toInt() > 0 ? size.value(0).toInt() : 1280,
                  size.value(1).toInt() > 0 ? size.value(1).toInt() : 820);
    l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(parser.value(u"locale"_s)));
    // The window is the root of its screens, as the main window is: the
    // reading options sheet finds its colours here.
    const bool dark = theme != u"light";
    DeskThemeScope::install(&window, dark ? DeskColors::dark() : DeskColors::light());
    installPackageColors(&window);
    std::optional<QString> readingTheme;
    if (!theme.isEmpty())
        readingTheme = dark ? u"classic"_s : u"paper"_s;
    window.show();
    detach(run(engine, window, state, readingTheme, surface), u"[preview] start"_s);
    const int code = app.exec();
    surface.reset();
    return code;
}
