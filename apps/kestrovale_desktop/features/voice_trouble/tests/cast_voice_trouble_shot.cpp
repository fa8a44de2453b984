// The warning of this computer's trouble as the voice source of another
// device's read, with its "Send report" button, over a plain page, light
// and dark. Shown for looking at by eye, or, given a folder, written there
// as cast-voice-trouble-light.png and cast-voice-trouble-dark.png.
#include "kestrovale/voice_trouble/cast_voice_trouble.h"

#include "kestrovale/connectivity/testing/scripted_cast_voice.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/notice_style/desk_notice_style.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

/// A page of a few titles under the desk palette and the English catalog,
/// with the notice host over it.
std::unique_ptr<QWidget> plainPage(bool dark)
{
    auto page = std::make_unique<QWidget>();
    page->setWindowTitle(dark ? u"Cast voice trouble (dark)"_s : u"Cast voice trouble (light)"_s);
    DeskThemeScope::install(page.get(), DeskColors::forWindow(dark, std::nullopt));
    l10n::LocalizationScope::install(page.get(), l10n::DeskLocale::parse(u"en"));
    const DeskColors &colors = desk(page.get());
    page->setAutoFillBackground(true);
    QPalette ground = page->palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(colors.window));
    ground.setColor(QPalette::WindowText, QColor::fromRgba(colors.text));
    page->setPalette(ground);
    auto *column = new QVBoxLayout(page.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *title = new QLabel(u"Library"_s, page.get());
    QFont big = title->font();
    big.setPixelSize(28);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);
    for (const QString &row : {u"Board meeting"_s, u"Launch notes"_s, u"Evening show"_s})
        column->addWidget(new QLabel(row, page.get()));
    column->addStretch(1);
    new KestrovaleNoticeHost(page.get(), {}, [](const QWidget *context) { return deskNoticeStyle(context); });
    page->resize(1100, 720);
    page->move(0, 0);
    page->show();
    return page;
}

/// The page with the warning of a microphone that would not open, its
/// report in hand.
struct Shot {
    std::unique_ptr<QWidget> page;
    testing::ScriptedCastVoice voice;
    std::unique_ptr<CastVoiceTrouble> trouble;

    explicit Shot(bool dark) : page(plainPage(dark))
    {
        trouble = std::make_unique<CastVoiceTrouble>(CastVoiceTroubleSettings{
            .page = page.get(),
            .reportOffered = [](VoiceCause, const QList<FaultSurface> &) { return true; },
            .answerReportInHand = [](QWidget *) {},
            .post = {}});
        wait(200);
        voice.troubled(VoiceCause::microphoneBusy, false);
        trouble->onHubChanged(&voice);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        Shot light(false);
        return app.exec();
    }
    QDir().mkpath(folder);
    int status = 0;
    for (const bool dark : {false, true}) {
        Shot shot(dark);
        // Past the notice's entrance, and drawn.
        wait(900);
        const QPixmap pixels = shot.page->screen()->grabWindow(shot.page->winId());
        if (!pixels.save(folder + u"/cast-voice-trouble-"_s + (dark ? u"dark"_s : u"light"_s) + u".png"_s))
            status = 1;
    }
    return status;
}
