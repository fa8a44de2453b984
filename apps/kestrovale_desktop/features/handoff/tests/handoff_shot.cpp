// The send and receive sheet over a sample page, light and dark, on a real
// hub with a phone on loopback: the pairing view, the receive list while a
// video comes over, the Send tab with a status line, and the footer of a
// finished import. Shown for looking at by eye, or, given a folder, written
// there as handoff-<stage>-light.png and -dark.png.
#include "handoff_card.h"
#include "handoff_phone.h"

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

enum class Stage { pairing, receiving, send, done };

std::unique_ptr<QWidget> page(bool dark)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(dark ? u"Send and receive (dark)"_s : u"Send and receive (light)"_s);
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(1100, 720);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *heading = new QLabel(u"Library"_s, root.get());
    QFont big = heading->font();
    big.setPixelSize(28);
    big.setBold(true);
    heading->setFont(big);
    column->addWidget(heading);
    column->addWidget(new QLabel(u"Opening remarks · Keynote · Closing words"_s, root.get()));
    column->addStretch();
    return root;
}

/// Runs the loop for `ms` of real time, the hub's virtual clock keeping up.
void pump(HandoffHub &hub, int ms)
{
    QElapsedTimer real;
    real.start();
    qint64 kept = 0;
    while (real.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 now = real.elapsed();
        hub.f.clock->advance(std::chrono::milliseconds(now - kept));
        kept = now;
    }
}

Script libraryText(const QString &id, const QString &title, qint64 cover)
{
    return Script(ScriptFields{.id = id,
                               .title = title,
                               .languageCode = u"en"_s,
                               .text = u"Good evening, everyone."_s,
                               .updatedAt = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true),
                               .coverColor = cover});
}

bool shoot(QApplication &app, Stage stage, bool dark, const QString &file)
{
    HandoffHub hub;
    std::unique_ptr<ScriptedPeer> phone;
    if (stage != Stage::pairing) {
        hub.offer.addText(u"t1"_s, u"Opening remarks"_s, u"Good evening"_s);
        hub.offer.addText(u"t2"_s, u"Closing words"_s, u"Good night"_s);
        hub.offer.addMedia(u"v1"_s, u"Take 1.mov"_s, u"video"_s, QByteArray(200'000, 'a'), 61'000);
        hub.offer.addMedia(u"v2"_s, u"Take 2.mov"_s, u"video"_s, QByteArray(600'000, 'b'), 3'600'000);
        hub.offer.addMedia(u"v3"_s, u"Take 3.mov"_s, u"video"_s, QByteArray(1000, 'c'));
        hub.offer.addMedia(u"a1"_s, u"Voice memo.m4a"_s, u"audio"_s, QByteArray(4000, 'd'), 95'000);
        hub.offer.held.insert(u"v2"_s);
        phone = hub.join(u"phone"_s, u"Mia's iPhone"_s);
        if (!phone)
            return false;
    }
    if (stage == Stage::send) {
        hub.f.run(hub.library->saveScript(libraryText(u"s1"_s, u"Opening remarks"_s, 0xFFFF375F)));
        hub.f.run(hub.library->saveScript(libraryText(u"s2"_s, u"Keynote"_s, 0xFF0A84FF)));
        hub.f.run(hub.library->saveScript(libraryText(u"s3"_s, u""_s, 0xFF30D158)));
    }

    std::unique_ptr<QWidget> over = page(dark);
    over->move(0, 0);
    over->show();
    over->activateWindow();
    QPointer<HandoffCard> card;
    const HandoffMode mode = stage == Stage::send ? HandoffMode::send : HandoffMode::receive;
    showDeskModal<bool>(
        over.get(),
        [&](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(over.get());
            card = new HandoffCard(
                HandoffServices{.hub = hub.f.hub.get(), .scripts = hub.library, .media = hub.media}, mode,
                std::nullopt, false, [route] { route.close(true); }, host);
            return new DeskModalCard(card, HandoffCard::width, HandoffCard::height, host);
        },
        [](std::optional<bool>) {});
    pump(hub, 900);
    if (card && (stage == Stage::receiving || stage == Stage::done)) {
        HandoffSheetState &state = card->state();
        for (const QString &id : {u"t1"_s, u"t2"_s, u"v1"_s, u"v3"_s, u"a1"_s})
            state.togglePicked(id);
        if (stage == Stage::receiving)
            state.togglePicked(u"v2"_s);
        state.importPicked();
        pump(hub, 900);
    }
    if (card && stage == Stage::send) {
        card->state().send(libraryText(u"s2"_s, u"Keynote"_s, 0xFF0A84FF));
        pump(hub, 500);
    }
    const bool saved = over->screen()->grabWindow(over->winId()).save(file);
    over.reset();
    pump(hub, 100);
    Q_UNUSED(app);
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    QDir().mkpath(folder);
    const std::pair<Stage, QString> stages[] = {
        {Stage::pairing, u"pairing"_s},
        {Stage::receiving, u"receiving"_s},
        {Stage::send, u"send"_s},
        {Stage::done, u"done"_s},
    };
    int status = 0;
    for (const auto &[stage, name] : stages) {
        for (const bool dark : {false, true}) {
            const QString file = folder + u"/handoff-"_s + name + (dark ? u"-dark.png"_s : u"-light.png"_s);
            if (!shoot(app, stage, dark, file))
                status = 1;
        }
    }
    return status;
}
