// The crash-report cards over a sample page, light and dark: the consent
// card, the report card, and the report card on a narrow window, whose
// answers stack. Shown for looking at by eye, or, given a folder, written
// there as crash-consent-*.png, crash-report-*.png and
// crash-report-narrow-*.png.
#include "consent_card_shot.h"
#include "kestrovale/consent_ask/crash_ask_card.h"
#include "kestrovale/desktop/testing/modal_question_shot.h"

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

/// The card as the app shows it, with the policy link a launcher would
/// open; ends when the card goes.
QCoro::Task<bool> card(QWidget *over, CrashAskMode mode)
{
    return testing::showConsentCard(
        over,
        [mode](const DeskModalRoute<bool> &route, QWidget *host) -> QWidget * {
            auto *content = new CrashAskCard(mode,
                                             {.onConsent = [route](bool) { route.close(true); },
                                              .onAnswer = [route](CrashAnswer) { route.close(true); },
                                              .onClose = [route] { route.dismiss(); },
                                              .openPolicy = [] {}},
                                             host);
            return new DeskModalCard(content, CrashAskCard::width, std::nullopt, host);
        },
        mode == CrashAskMode::report);
}

} // namespace

int main(int argc, char **argv)
{
    return testing::runModalQuestionShots(
        argc, argv,
        {testing::ModalQuestionShot{.title = u"Crash consent"_s,
                                    .fileStem = u"crash-consent"_s,
                                    .fillPage = testing::consentSamplePage,
                                    .ask = [](QWidget *over) { return card(over, CrashAskMode::consent); }},
         testing::ModalQuestionShot{.title = u"Crash report"_s,
                                    .fileStem = u"crash-report"_s,
                                    .fillPage = testing::consentSamplePage,
                                    .ask = [](QWidget *over) { return card(over, CrashAskMode::report); }},
         testing::ModalQuestionShot{.title = u"Crash report, narrow"_s,
                                    .fileStem = u"crash-report-narrow"_s,
                                    .fillPage = testing::consentSamplePage,
                                    .ask = [](QWidget *over) { return card(over, CrashAskMode::report); },
                                    .pageSize = QSize(440, 720)}});
}
