// The offer of the on-device model over a library-like page, light and
// dark: shown for looking at by eye, or, given a folder, written there as
// desk-ai-offer-light.png and desk-ai-offer-dark.png.
#include "kestrovale/desktop/testing/modal_question_shot.h"
#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/desktop_ai_view/desk_ai_offer.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace kestrovale;

int main(int argc, char **argv)
{
    return testing::runModalQuestionShot(
        argc, argv,
        testing::ModalQuestionShot{
            .title = u"On-device AI offer"_s,
            .fileStem = u"desk-ai-offer"_s,
            .fillPage =
                [](QWidget *page, QVBoxLayout *column) {
                    auto *title = new QLabel(u"Library"_s, page);
                    QFont big = title->font();
                    big.setPixelSize(28);
                    big.setBold(true);
                    title->setFont(big);
                    column->addWidget(title);
                    for (const QString &row :
                         {u"Morning show"_s, u"Interview: the harbour school"_s, u"Closing words"_s})
                        column->addWidget(new QLabel(row, page));
                },
            // The current pack's size: 2489894016 bytes.
            .ask =
                [](QWidget *over) { return showDeskAiOfferCard(over, DeviceModel::spec().totalByteCount()); },
        });
}
