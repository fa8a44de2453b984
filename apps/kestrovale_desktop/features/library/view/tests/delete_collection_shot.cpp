// The delete confirmation of a collection over a library-like page, light
// and dark: shown for looking at by eye, or, given a folder, written there as
// delete-collection-light.png and delete-collection-dark.png.
#include "kestrovale/desktop/testing/modal_question_shot.h"
#include "kestrovale/library_view/delete_collection_dialog.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace kestrovale;

int main(int argc, char **argv)
{
    return testing::runModalQuestionShot(
        argc, argv,
        testing::ModalQuestionShot{
            .title = u"Delete collection"_s,
            .fileStem = u"delete-collection"_s,
            .fillPage =
                [](QWidget *page, QVBoxLayout *column) {
                    auto *title = new QLabel(u"Morning show"_s, page);
                    QFont big = title->font();
                    big.setPixelSize(28);
                    big.setBold(true);
                    title->setFont(big);
                    column->addWidget(title);
                    for (const QString &row : {u"Opening, weather and traffic"_s,
                                               u"Interview: the harbour school"_s, u"Closing words"_s})
                        column->addWidget(new QLabel(row, page));
                },
            .ask = [](QWidget *over) { return showDeleteCollectionDialog(over, u"Morning show"_s); },
        });
}
