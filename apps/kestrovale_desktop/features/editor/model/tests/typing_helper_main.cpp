// The child of the interruption test: a typist who never stops, over the
// editor screen's model and a real script store in the given folder.
// Prints "ready <script id>", then "key <index> <steady clock ms>" after
// each key, flushed at once, until it is killed.
//   kestrovale_editor_typing_helper <folder> <ms between keys>
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/editor_model/editor_screen_model.h"
#include "kestrovale/engine/detach.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// The key typed at an index; the parent computes the same.
QChar keyAt(qsizetype index)
{
    return index % 7 == 6 ? u' ' : QChar(u'a' + int(index % 26));
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QCoro::Task<void> type(std::shared_ptr<FileScriptRepository> repository, int intervalMs)
{
    const RepositoryResult<Script> created = co_await repository->createScript(u"en"_s);
    if (!created) {
        std::fprintf(stderr, "create failed\n");
        QCoreApplication::exit(1);
        co_return;
    }
    auto *model = new EditorScreenModel(
        {.script = created.value(),
         .onSave = [repository](Script draft) -> QCoro::Task<SaveOutcome> {
             const RepositoryResult<void> saved = co_await repository->saveScript(std::move(draft));
             if (!saved)
                 co_return SaveFailure{saved.error().message};
             co_return SaveOutcome{};
         }},
        {}, qApp);
    std::printf("ready %s\n", created.value().id().toUtf8().constData());
    std::fflush(stdout);
    auto *timer = new QTimer(qApp);
    qsizetype index = 0;
    QObject::connect(timer, &QTimer::timeout, qApp, [model, index]() mutable {
        model->documentChanged(model->rawText() + keyAt(index));
        std::printf("key %lld %lld\n", static_cast<long long>(index), static_cast<long long>(steadyMs()));
        std::fflush(stdout);
        ++index;
    });
    timer->start(intervalMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    FileScriptRepositorySettings settings;
    settings.seedDemoContent = false;
    const auto repository = std::make_shared<FileScriptRepository>(QString::fromLocal8Bit(argv[1]),
                                                                   std::move(settings));
    detach(type(repository, QString::fromLocal8Bit(argv[2]).toInt()), u"typing"_s);
    return app.exec();
}
