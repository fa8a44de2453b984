// kestrovale_speech_probe FAMILY TOKENS MODEL ENCODER DECODER JOINER PROVIDER
//
// Opens a recogniser the way a worker would and exits 0 when it loaded. A
// worker runs this first for a pack that was not digest-checked against a
// listed release: the speech library ends the whole process on some bad
// files, and here that ends only this short-lived process.
#include "kestrovale/speech/recognizer_library.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 8) {
        std::fprintf(stderr,
                     "usage: kestrovale_speech_probe FAMILY TOKENS MODEL ENCODER DECODER JOINER "
                     "PROVIDER\n");
        return 2;
    }
    const auto optional = [](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return std::nullopt;
        return text;
    };
    kestrovale::ToneLoad load;
    load.family = arguments[1];
    load.tokens = arguments[2];
    load.model = optional(arguments[3]);
    load.encoder = optional(arguments[4]);
    load.decoder = optional(arguments[5]);
    load.joiner = optional(arguments[6]);
    const QString provider = arguments[7];

    const auto library = kestrovale::sherpaRecognizerLibrary();
    const bool windowed = load.family == QLatin1String("nemoOfflineCtc")
        || load.family == QLatin1String("nemoOfflineTransducer");
    if (windowed) {
        auto recognizer = library->createWindowed(load, provider);
        if (!recognizer)
            return 3;
        // One decode of a little silence runs the model once.
        const std::vector<float> silence(8000, 0.0f);
        if (!std::move(recognizer).value()->decode(silence))
            return 4;
    } else {
        auto recognizer = library->createStreaming(load, provider);
        if (!recognizer)
            return 3;
        auto stream = std::move(recognizer).value();
        auto opened = stream->createStream(std::nullopt);
        if (!opened)
            return 4;
        const std::vector<float> silence(8000, 0.0f);
        opened->acceptAndDecode(silence);
    }
    std::puts("ok");
    return 0;
}
