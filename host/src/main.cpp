#include "kestrovale/engine/preference_store.h"
#include "kestrovale/host/app_library.h"
#include "kestrovale/host/engine_window.h"
#include "kestrovale/host/host_application.h"
#include "kestrovale/host/host_arguments.h"

#include <QDebug>

#include <cstdio>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::host;

int main(int argc, char **argv)
{
    // The engine's arguments are copied before Qt takes its options out.
    const QStringList arguments = hostArguments(argc, argv);
    QList<QByteArray> qtOwn = qtArguments(argc, argv, !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    std::vector<char *> qtPointers;
    for (QByteArray &argument : qtOwn)
        qtPointers.push_back(argument.data());
    qtPointers.push_back(nullptr);
    int qtCount = int(qtOwn.size());

    HostApplication application(qtCount, qtPointers.data());
    QApplication::setApplicationName(QStringLiteral("Kestrovale"));
    // The program ends with its main window, not with the last one shown.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto library = AppLibrary::load(AppLibrary::besideProgram());
    if (!library) {
        std::fprintf(stderr, "[host] %s\n", qPrintable(library.error()));
        return 1;
    }
    const std::shared_ptr<AppLibrary> app = *library;
    const auto preferences = std::make_shared<PreferenceBackend>();

    EngineWindow window({
        .arguments = arguments,
        .startMain = [app](const EngineInit &init) { return app->startMain(init); },
        .startWindow = [app](const EngineInit &init) { return app->startWindow(init); },
        .preferences = preferences,
        .errorHook = &application.errorHook(),
    });
    if (!window.start()) {
        std::fprintf(stderr, "[host] the main engine could not be made\n");
        return 1;
    }
    QObject::connect(&window, &EngineWindow::ended, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return application.exec();
}
