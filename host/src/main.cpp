#include "kestrovale/callback_address_door.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/host/app_library.h"
#include "kestrovale/host/callback_addresses.h"
#include "kestrovale/host/engine_window.h"
#include "kestrovale/host/host_application.h"
#include "kestrovale/host/host_arguments.h"
#include "kestrovale/host/scheme_handler_entry.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstdio>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::host;

namespace {

/// A start by the browser with a sign-in's callback address hands it to the
/// program already running, without a window or a display.
bool handedToTheRunningProgram(char *program, const QUrl &address)
{
    int count = 1;
    char *own[] = {program, nullptr};
    const QCoreApplication quiet(count, own);
    return CallbackAddressDoor::handOff(address);
}

const char *doorClosedMessage(CallbackDoorClosed why)
{
    switch (why) {
    case CallbackDoorClosed::noOwnRuntimeFolder:
        return "no door for sign-in callbacks: no runtime folder of this user";
    case CallbackDoorClosed::heldByRunningProgram:
        return "another start of the program keeps the door for sign-in callbacks; this one goes on "
               "without it";
    case CallbackDoorClosed::socketNotMade:
        return "no door for sign-in callbacks: its socket could not be made";
    }
    return "no door for sign-in callbacks";
}

} // namespace

int main(int argc, char **argv)
{
    // The engine's arguments are copied before Qt takes its options out.
    const QStringList given = hostArguments(argc, argv);
    if (const std::optional<QUrl> callback = callbackAddressIn(given);
        callback && handedToTheRunningProgram(argv[0], *callback))
        return 0;
    // With no program to take it, the sign-in it ended is gone with that
    // program: the address is dropped.
    const QStringList arguments = withoutCallbackAddresses(given);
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

    // Sign-ins in the browser end in a later start of this program, which
    // hands the address over this door; the desktop entry makes the
    // browser start it.
    CallbackAddressDoor callbackDoor;
    if (const auto door = callbackDoor.open(); !door)
        std::fprintf(stderr, "[host] %s\n", doorClosedMessage(door.error()));
    const auto entry = writeSchemeHandlerEntry({.dataHome = {},
                                                .program = QCoreApplication::applicationFilePath(),
                                                .schemes = callbackSchemesOfBuild(),
                                                .files = {},
                                                .findProgram = {},
                                                .runDetached = {}});
    if (!entry)
        std::fprintf(stderr, "[host] the sign-in's desktop entry was not written: %s\n",
                     qPrintable(entry.error()));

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
        .callbackDoor = &callbackDoor,
    });
    if (!window.start()) {
        std::fprintf(stderr, "[host] the main engine could not be made\n");
        return 1;
    }
    QObject::connect(&window, &EngineWindow::ended, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return application.exec();
}
