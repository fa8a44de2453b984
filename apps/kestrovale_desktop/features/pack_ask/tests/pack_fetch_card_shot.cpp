// The question before a speech pack's download over a prompter-like page,
// light and dark: shown for looking at by eye, or, given a folder, written
// there as pack-fetch-light.png and pack-fetch-dark.png.
#include "kestrovale/desktop/testing/modal_question_shot.h"
#include "kestrovale/pack_ask/pack_fetch_card.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace kestrovale;

int main(int argc, char **argv)
{
    return testing::runModalQuestionShot(
        argc, argv,
        testing::ModalQuestionShot{
            .title = u"Pack question"_s,
            .fileStem = u"pack-fetch"_s,
            .fillPage =
                [](QWidget *page, QVBoxLayout *column) {
                    auto *text = new QLabel(u"Good evening, and welcome to the harbour festival. Tonight we "
                                            u"begin with the choir of the old school."_s,
                                            page);
                    QFont big = text->font();
                    big.setPixelSize(34);
                    big.setBold(true);
                    text->setFont(big);
                    text->setWordWrap(true);
                    column->addWidget(text);
                },
            .ask =
                [](QWidget *over) {
                    return showPackFetchCard(over, PackFetchFacts{u"Deutsch"_s, 682});
                },
        });
}
