// The question before a project's delete over the projects page, light and
// dark: shown for looking at by eye, or, given a folder, written there as
// delete-project-light.png and delete-project-dark.png.
#include "sample_projects.h"

#include "kestrovale/desktop/testing/modal_question_shot.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/projects/delete_project_dialog.h"
#include "kestrovale/projects/projects_view.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace kestrovale;

int main(int argc, char **argv)
{
    QTemporaryDir data;
    testing::writeSampleProjects(data.filePath(u"projects"_s));
    const auto store = std::make_shared<ProjectRepository>(data.filePath(u"projects"_s));
    return testing::runModalQuestionShot(
        argc, argv,
        testing::ModalQuestionShot{
            .title = u"Delete project"_s,
            .fileStem = u"delete-project"_s,
            .fillPage =
                [store](QWidget *page, QVBoxLayout *column) {
                    column->setContentsMargins(0, 0, 0, 0);
                    column->addWidget(
                        new ProjectsView(ProjectsViewOptions{.store = store, .onOpen = {}, .onRecord = {}},
                                         page),
                        1);
                },
            .ask = [](QWidget *over) { return showDeleteProjectDialog(over, u"Harbour school interview"_s); },
        });
}
