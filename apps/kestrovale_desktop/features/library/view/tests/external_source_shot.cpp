// The pages of the external sources and the offline device's strip, light
// and dark: linked files with a few cards, linked files without any, Notion
// not connected after a failed try, Notion connected with a search that
// finds nothing, and the strip's five cases stacked. Given a folder, each is
// written there as external-<shot>-light.png and external-<shot>-dark.png.
#include "kestrovale/library_view/device_offline_banner.h"
#include "kestrovale/library_view/external_source_view.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kestrovale;

namespace {

// Runs an event loop of its own for the given time, so that showing, painting and timers go on
// meanwhile; a plain sleep would stop them.
void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

Script sample(const QString &id, const QString &title, const QString &body, ScriptSource source, QRgb cover,
              SourceTextFormat format = SourceTextFormat::plain, int hoursAgo = 2)
{
    // The age is turned into milliseconds in 64 bits: 26 hours are 26 * 3,600,000 = 93,600,000. An
    // int would overflow from 597 hours on.
    return Script({.id = id,
                   .title = title,
                   .source = source,
                   .languageCode = u"en"_s,
                   .text = body,
                   .updatedAt = DateTime::fromMillisecondsSinceEpoch(
                       DateTime::currentUtc().millisecondsSinceEpoch() - qint64(hoursAgo) * 3'600'000, true),
                   .coverColor = cover,
                   .sourceFormat = format});
}

// The ages of 1, 26, 72 and 200 hours run from the same day to more than eight days back, so the
// cards do not all carry the same time.
QList<Script> linkedFiles()
{
    return {sample(u"file_keynote"_s, u"Spring keynote"_s,
                   u"Good morning, everyone. Thank you for coming out so early on a Monday."_s,
                   ScriptSource::file, 0xFF0A84FF, SourceTextFormat::markdown, 1),
            sample(u"file_toast"_s, u"Wedding toast"_s,
                   u"For those who don't know me, I'm the one who lent Sam the car that night."_s,
                   ScriptSource::file, 0xFFFF9F0A, SourceTextFormat::plain, 26),
            sample(u"file_lecture"_s, u"Harbour history, week 3"_s,
                   u"Last week we left the fleet at anchor off the point. Today the storm comes in."_s,
                   ScriptSource::file, 0xFF30D158, SourceTextFormat::markdown, 72),
            sample(u"file_weather"_s, u"Weather and traffic"_s,
                   u"Clouds clear by noon; the ring road is slow past the bridge."_s, ScriptSource::file,
                   0xFFBF5AF2, SourceTextFormat::plain, 200)};
}

// What one picture shows. `name` becomes part of the file name, and `disconnect` decides whether
// the page gets a handler for disconnecting.
struct PageShot {
    QString name;
    ExternalSourceState state;
    QList<Script> scripts;
    QString query;
    bool disconnect = false;
};

/// A desk window of one palette, empty.
std::unique_ptr<QWidget> window(const QString &title, bool dark, QSize size)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(title + (dark ? u" (dark)"_s : u" (light)"_s));
    // Theme and language go in before the caller adds any child, so the children are built with
    // both in reach.
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(size);
    root->move(0, 0);
    return root;
}

std::unique_ptr<QWidget> page(const PageShot &shot, bool dark)
{
    auto root = window(u"External source, "_s + shot.name, dark, QSize(1180, 720));
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Handlers that do nothing stand for actions the page has, and empty ones for actions it is
    // not given.
    ExternalSourceViewInputs inputs{.state = shot.state,
                                    .scripts = shot.scripts,
                                    .query = shot.query,
                                    .onQuery = {},
                                    .onOpen = {},
                                    .onPrompt = {},
                                    .onConnectSource = [] {},
                                    .onSourceAdd = [] {},
                                    .onSyncSource = [] {},
                                    .onDisconnectSource = {},
                                    .onUnlinkFile = {}};
    if (shot.disconnect)
        inputs.onDisconnectSource = [] {};
    layout->addWidget(new ExternalSourceView(std::move(inputs), root.get()));
    root->show();
    return root;
}

// Finishes without waiting for anything, so an attempt made with it reaches its outcome without a
// network.
QCoro::Task<ReverseDialOutcome> answer(ReverseDialOutcome outcome)
{
    co_return outcome;
}

/// The strip's cases one under another on a page-like ground. The stalled
/// one runs on a clock moved 15 seconds on.
std::unique_ptr<QWidget> strips(bool dark)
{
    auto root = window(u"Offline strip"_s, dark, QSize(900, 420));
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(40, 30, 40, 30);
    column->setSpacing(20);
    // Adds one strip and returns its clock, so the caller can move time on after the strip exists.
    // Each strip gets its own clock, so moving one leaves the others as they are.
    const auto add = [&](bool reconnecting, std::optional<ReverseDialOutcome> outcome,
                         std::shared_ptr<testing::VirtualClock> clock) {
        OfflineBannerInputs inputs{.deviceName = u"Ana's iPad"_s,
                                   .reconnecting = reconnecting,
                                   .onReconnect = {},
                                   .onPairAgain = [] {},
                                   .note = std::nullopt};
        // The outcome is copied into the function, because the strip keeps that function after
        // this call has returned. Without an outcome onReconnect stays empty.
        if (outcome)
            inputs.onReconnect = [given = *outcome] { return answer(given); };
        auto *strip = new DeviceOfflineBanner(std::move(inputs), clock, root.get());
        column->addWidget(strip);
        // Starts the attempt through the model, as no one presses the button here.
        if (outcome)
            strip->model().reconnect();
        return clock;
    };
    add(false, std::nullopt, std::make_shared<testing::VirtualClock>());
    add(true, std::nullopt, std::make_shared<testing::VirtualClock>());
    // The strip is built first and the clock moved after, so the 15 seconds count as time spent
    // reconnecting.
    add(true, std::nullopt, std::make_shared<testing::VirtualClock>())->advance(15s);
    add(false, ReverseDialOutcome::relayDown, std::make_shared<testing::VirtualClock>());
    add(false, ReverseDialOutcome::unreachable, std::make_shared<testing::VirtualClock>());
    column->addStretch(1);
    root->show();
    return root;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The count of 4 in the first row matches what linkedFiles() returns. The last row's query has
    // spaces around it, and its word is in neither script.
    const PageShot pages[] = {
        {u"files"_s, {.kind = ExternalSourceKind::files, .connected = true, .count = 4}, linkedFiles(), {}},
        {u"files-empty"_s, {.kind = ExternalSourceKind::files, .connected = true}, {}, {}},
        {u"notion-connect"_s,
         {.kind = ExternalSourceKind::notion, .connected = false, .issue = SourceIssue::cancelled},
         {},
         {}},
        {u"notion-no-match"_s,
         {.kind = ExternalSourceKind::notion, .connected = true, .count = 2, .account = u"Harbour Studio"_s},
         {sample(u"notion_a"_s, u"Board meeting"_s, u"Welcome, all."_s, ScriptSource::notion, 0xFF0A84FF),
          sample(u"notion_b"_s, u"Launch notes"_s, u"Three things today."_s, ScriptSource::notion,
                 0xFF30D158)},
         u"  zebra "_s,
         true},
    };

    // Without an argument only the first page is opened, in light, and the program runs until it
    // is closed.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        auto shown = page(pages[0], false);
        return app.exec();
    }
    QDir().mkpath(folder);
    int status = 0;
    // A picture that cannot be saved makes the exit status 1, but the remaining ones are still
    // taken.
    const auto save = [&](QWidget *root, const QString &name, bool dark) {
        // Gives the window time to appear and settle, since the next line reads it through the
        // screen instead of having the widget paint itself.
        wait(600);
        const QPixmap pixels = root->screen()->grabWindow(root->winId());
        if (!pixels.save(folder + u"/external-"_s + name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
            status = 1;
    };
    // Two palettes, each with four pages and one window of strips, make ten pictures.
    for (const bool dark : {false, true}) {
        for (const PageShot &shot : pages) {
            // Owned by this round alone, so each window closes before the next one opens and
            // cannot cover it.
            auto root = page(shot, dark);
            save(root.get(), shot.name, dark);
        }
        auto root = strips(dark);
        save(root.get(), u"offline-strips"_s, dark);
    }
    return status;
}
