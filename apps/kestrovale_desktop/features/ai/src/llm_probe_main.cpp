// kestrovale_llm_probe MODEL
//
// Loads a language model file the way the app would and exits 0 when it
// loaded. The app runs this first for a file that no listed release vouches
// for: the language library may end the whole process on a malformed file,
// and here that ends only this short-lived process.
#include "kestrovale/llm/local_llm_backend.h"

#include <QCoreApplication>
#include <QStringList>

#include <QCoroTask>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: kestrovale_llm_probe MODEL\n");
        return 2;
    }
    kestrovale::LocalLlmBackend backend;
    const std::optional<kestrovale::LlmFailed> failed = QCoro::waitFor(backend.load(arguments[1]));
    if (failed) {
        std::fprintf(stderr, "kestrovale_llm_probe: %s\n", qPrintable(failed->message));
        return 3;
    }
    backend.unload();
    std::puts("ok");
    return 0;
}
