// The projects page, light and dark: the grid with the lines 300, 584 and
// (in a 2000 window, where the column stops at 1180) the widest it gets,
// and the page without projects; given a folder, written there as
// projects-<shot>-light.png and projects-<shot>-dark.png.
#include "project_card.h"
#include "sample_projects.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/projects/projects_view.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEnterEvent>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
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

struct Shot {
    QString name;
    QSize window;
    std::shared_ptr<ProjectRepository> store;
    /// The first project's card is shown under the pointer: risen, its
    /// shadow and its menu button.
    bool pointAtFirst = false;
};

/// The page of one shot in a window of its own, its first listing in.
std::unique_ptr<QWidget> page(const Shot &shot, bool dark)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(u"Projects, "_s + shot.name + (dark ? u" (dark)"_s : u" (light)"_s));
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new ProjectsView(ProjectsViewOptions{.store = shot.store, .onOpen = {}, .onRecord = {}},
                                  root.get());
    layout->addWidget(view);
    root->resize(shot.window);
    root->move(0, 0);
    root->show();
    const QDeadlineTimer deadline(10'000);
    while (view->isListing() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (shot.pointAtFirst && !view->cards().isEmpty()) {
        ProjectCard *card = view->cards().first();
        QEnterEvent enter(QPointF(40, 60), QPointF(40, 60), card->mapToGlobal(QPointF(40, 60)));
        QCoreApplication::sendEvent(card, &enter);
    }
    return root;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir data;
    testing::writeSampleProjects(data.filePath(u"projects"_s));
    const auto sampled = std::make_shared<ProjectRepository>(data.filePath(u"projects"_s));
    const auto none = std::make_shared<ProjectRepository>(data.filePath(u"none"_s));
    // The grid's line is the window less the page's sides; tall enough that
    // no scroll bar takes from it.
    const int sides = 2 * ProjectsView::sidePadding;
    const Shot shots[] = {
        {u"300"_s, QSize(300 + sides, 1120), sampled},
        {u"584"_s, QSize(584 + sides, 740), sampled, true},
        {u"2000"_s, QSize(2000, 560), sampled},
        {u"empty"_s, QSize(1000, 760), none},
    };

    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        auto shown = page(shots[2], false);
        return app.exec();
    }
    QDir().mkpath(folder);
    int status = 0;
    for (const bool dark : {false, true}) {
        for (const Shot &shot : shots) {
            auto root = page(shot, dark);
            wait(600);
            const QPixmap pixels = root->screen()->grabWindow(root->winId());
            const QString file = folder + u"/projects-"_s + shot.name
                + (dark ? u"-dark.png"_s : u"-light.png"_s);
            if (!pixels.save(file))
                status = 1;
        }
    }
    return status;
}
