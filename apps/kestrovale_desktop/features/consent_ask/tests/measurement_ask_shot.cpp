// The measurement card over a sample page, light and dark: as it opens, and
// with its column scrolled to the end (the policy link above the answers);
// in English, the one complete catalog, and in German, whose longer words
// try the wrapping. Shown for looking at by eye, or, given a folder,
// written there as measurement-ask-*.png.
#include "consent_card_shot.h"
#include "kestrovale/consent_ask/measurement_ask_card.h"
#include "kestrovale/desktop/testing/modal_question_shot.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

/// The card as the app shows it, with the policy link a launcher would
/// open, its column at the end when `scrolled`; ends when the card goes.
QCoro::Task<bool> card(QWidget *over, bool scrolled)
{
    return testing::showConsentCard(
        over,
        [scrolled](const DeskModalRoute<bool> &route, QWidget *host) -> QWidget * {
            auto *content = new MeasurementAskCard([route](bool) { route.close(true); }, [] {}, host);
            if (scrolled) {
                // Once laid out, when the scroll range is known.
                QTimer::singleShot(600, content, [content] {
                    QScrollBar *bar = static_cast<QScrollArea *>(content->part(u"measurement.ask.scroll"))
                                          ->verticalScrollBar();
                    bar->setValue(bar->maximum());
                });
            }
            return new DeskModalCard(content, MeasurementAskCard::cardWidth, MeasurementAskCard::cardHeight,
                                     host);
        },
        false);
}

testing::ModalQuestionShot shot(const QString &title, const QString &stem, const QString &locale,
                                bool scrolled)
{
    return testing::ModalQuestionShot{.title = title,
                                      .fileStem = stem,
                                      .fillPage = testing::consentSamplePage,
                                      .ask = [scrolled](QWidget *over) { return card(over, scrolled); },
                                      .locale = locale};
}

} // namespace

int main(int argc, char **argv)
{
    return testing::runModalQuestionShots(
        argc, argv,
        {shot(u"Measurement question"_s, u"measurement-ask"_s, u"en"_s, false),
         shot(u"Measurement question, scrolled to the end"_s, u"measurement-ask-end"_s, u"en"_s, true),
         shot(u"Measurement question, German"_s, u"measurement-ask-de"_s, u"de"_s, false),
         shot(u"Measurement question, German, at the end"_s, u"measurement-ask-de-end"_s, u"de"_s, true)});
}
