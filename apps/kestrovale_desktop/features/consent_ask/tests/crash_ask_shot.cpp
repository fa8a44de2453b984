// The crash-report cards over a sample page, light and dark: the consent
// card, the report card, and the report card on a narrow window, whose
// answers stack. Shown for looking at by eye, or, given a folder, written
// there as crash-consent-*.png, crash-report-*.png and
// crash-report-narrow-*.png.
#include "kestrovale/consent_ask/crash_ask_card.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desktop/testing/modal_question_shot.h"

#include <QCoreApplication>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

void samplePage(QWidget *page, QVBoxLayout *column)
{
    auto *text = new QLabel(
        u"Late edition\n\nGood evening, and welcome to the harbour festival. Tonight we begin "
        u"with the choir of the old school."_s,
        page);
    QFont big = text->font();
    big.setPixelSize(28);
    text->setFont(big);
    text->setWordWrap(true);
    column->addWidget(text);
}

/// The card as the app shows it, with the policy link a launcher would
/// open; ends when the card goes.
QCoro::Task<bool> card(QWidget *over, CrashAskMode mode)
{
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    DeskModalOverlay *overlay = showDeskModal<bool>(
        over,
        [over, mode](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(over);
            auto *content = new CrashAskCard(mode,
                                             {.onConsent = [route](bool) { route.close(true); },
                                              .onAnswer = [route](CrashAnswer) { route.close(true); },
                                              .onClose = [route] { route.dismiss(); },
                                              .openPolicy = [] {}},
                                             host);
            return new DeskModalCard(content, CrashAskCard::width, std::nullopt, host);
        },
        [closed](std::optional<bool>) { closed->complete(true); },
        DeskModalOptions{.barrierDismissible = mode == CrashAskMode::report});
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed->complete(false); });
    auto waiting = closed->wait();
    co_return co_await waiting;
}

} // namespace

int main(int argc, char **argv)
{
    return testing::runModalQuestionShots(
        argc, argv,
        {testing::ModalQuestionShot{.title = u"Crash consent"_s,
                                    .fileStem = u"crash-consent"_s,
                                    .fillPage = samplePage,
                                    .ask = [](QWidget *over) { return card(over, CrashAskMode::consent); }},
         testing::ModalQuestionShot{.title = u"Crash report"_s,
                                    .fileStem = u"crash-report"_s,
                                    .fillPage = samplePage,
                                    .ask = [](QWidget *over) { return card(over, CrashAskMode::report); }},
         testing::ModalQuestionShot{.title = u"Crash report, narrow"_s,
                                    .fileStem = u"crash-report-narrow"_s,
                                    .fillPage = samplePage,
                                    .ask = [](QWidget *over) { return card(over, CrashAskMode::report); },
                                    .pageSize = QSize(440, 720)}});
}
