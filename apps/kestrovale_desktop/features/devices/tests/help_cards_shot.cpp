// The help cards and the lost-leader banner counting down over a sample
// page, light and dark: the lead-from-editor help, the voice-source help and
// the banner. Shown for looking at by eye, or, given a folder, written there
// as help-<stage>-light.png and -dark.png.
#include "shot_page.h"

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/devices/help_card.h"
#include "kestrovale/devices/lost_leader_banner.h"
#include "kestrovale/l10n/app_localizations.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

enum class Kind { station, voiceSource, banner };

struct Stage {
    QString name;
    Kind kind;
};

std::unique_ptr<QWidget> page(bool dark)
{
    return kestrovale::testing::shotPage({.title = u"Help cards"_s,
                                          .heading = u"Morning news"_s,
                                          .lines = {u"Good morning, and welcome to the programme."_s,
                                                    u"Our first story tonight comes from the harbour."_s}},
                                         dark);
}

QCoro::Task<void> open(QWidget *over, Kind kind, TimerSource &timers, bool &done)
{
    switch (kind) {
    case Kind::station: {
        const auto showing = showLeadFromEditorHelp(over);
        co_await showing;
        break;
    }
    case Kind::voiceSource: {
        const auto showing = showVoiceSourceHelp(over);
        co_await showing;
        break;
    }
    case Kind::banner: {
        // Near the bottom, at most 420 wide, as a cast screen places it.
        const l10n::AppLocalizations &texts = l10n::l10n(over);
        auto *banner = new LostLeaderBanner(texts.castLostTitle(), u"Mia's phone"_s,
                                            QDateTime::currentDateTimeUtc().addMSecs(12'400),
                                            DesktopDevicesStrings(texts), {}, WallClock::system(), timers,
                                            over);
        const int width = 420;
        const int height = banner->heightForWidth(width);
        banner->setGeometry((over->width() - width) / 2, over->height() - 32 - height, width, height);
        banner->show();
        break;
    }
    }
    done = true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const Stage stages[] = {{u"station"_s, Kind::station},
                            {u"voice-source"_s, Kind::voiceSource},
                            {u"lost-leader"_s, Kind::banner}};
    const std::shared_ptr<TimerSource> timers = TimerSource::system();

    if (folder.isEmpty())
        return kestrovale::testing::showCard(app, page(false), [&](QWidget *over, bool &done) {
            return open(over, Kind::voiceSource, *timers, done);
        });

    QDir().mkpath(folder);
    int status = 0;
    for (const Stage &stage : stages) {
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/help-"_s + stage.name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            // Past the card's 220 ms entrance and a tick of the banner.
            const bool saved = kestrovale::testing::shootCard(
                app, page(dark), file,
                [&](QWidget *over, bool &done) { return open(over, stage.kind, *timers, done); });
            if (!saved)
                status = 1;
        }
    }
    return status;
}
