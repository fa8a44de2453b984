#include "kestrovale/host/media_files_host.h"

#include "kestrovale/engine/method_channel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

namespace {

void dragFile(QWidget *source, const QString &path)
{
    auto *drag = new QDrag(source);
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

/// Qt's trash, with two of its failures caught: it cannot make a trash in
/// a data home that does not exist yet, and then it moves the file to a
/// "files" folder under the working directory and reports success.
bool moveToDesktopTrash(const QString &path)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataHome.isEmpty())
        QDir().mkpath(dataHome);
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    if (QFileInfo(inTrash).isAbsolute())
        return true;
    QFile::rename(inTrash, path);
    return false;
}

} // namespace

struct MediaFilesHost::Private {
    std::shared_ptr<ChannelEndpoint> mainEnd;
    QPointer<QWidget> mainWindow;
    MediaFilesHostSettings settings;
    bool dragging = false;
    std::weak_ptr<Private> self;
    QObject context;

    MethodChannel channel() const { return MethodChannel(mainEnd, channelName.toString()); }

    /// The file the path names: as given, else with "\" read as "/". None
    /// for an empty path, one that names nothing, or a folder.
    static std::optional<QString> existingFile(const Value &arguments)
    {
        const auto path = arguments[u"path"].asText();
        if (!path || path->isEmpty())
            return std::nullopt;
        for (const QString &candidate : {*path, QString(*path).replace(u'\\', u'/')}) {
            const QFileInfo info(candidate);
            if (info.exists())
                return info.isDir() ? std::nullopt : std::optional<QString>(candidate);
        }
        return std::nullopt;
    }

    bool trash(const Value &arguments) const
    {
        const auto file = existingFile(arguments);
        return file && settings.moveToTrash(*file);
    }

    bool startDrag(const Value &arguments)
    {
        if (dragging || !mainWindow)
            return false;
        const auto file = existingFile(arguments);
        // The app asks while the press lasts; a slow ask finds it let go.
        if (!file || !(settings.mouseButtons() & Qt::LeftButton))
            return false;
        // The drag's loop runs after the answer, which must not wait for
        // the drop; until it ends, a second drag is refused.
        dragging = true;
        // The drag holds this state for its length: the host may be
        // destroyed from inside the drag's loop.
        QTimer::singleShot(0, &context, [weak = self, path = *file] {
            if (const auto held = weak.lock())
                held->runDrag(path);
        });
        return true;
    }

    void runDrag(const QString &path)
    {
        if (mainWindow)
            settings.runDrag(mainWindow, path);
        dragging = false;
        if (!mainWindow)
            return;
        // The drag's loop took the release of the press that began it: the
        // widget under the cursor ends that press now.
        const QPoint global = QCursor::pos();
        QWidget *target = mainWindow->childAt(mainWindow->mapFromGlobal(global));
        if (!target)
            target = mainWindow;
        const QPointF local = target->mapFromGlobal(QPointF(global));
        QCoreApplication::postEvent(target,
                                    new QMouseEvent(QEvent::MouseButtonRelease, local, QPointF(global),
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
};

MediaFilesHost::MediaFilesHost(std::shared_ptr<ChannelEndpoint> mainEnd, QWidget *mainWindow,
                               MediaFilesHostSettings settings)
    : d(std::make_shared<Private>())
{
    d->mainEnd = std::move(mainEnd);
    d->mainWindow = mainWindow;
    d->self = d;
    d->settings = std::move(settings);
    if (!d->settings.mouseButtons)
        d->settings.mouseButtons = [] { return QGuiApplication::mouseButtons(); };
    if (!d->settings.runDrag)
        d->settings.runDrag = dragFile;
    if (!d->settings.moveToTrash)
        d->settings.moveToTrash = moveToDesktopTrash;
    Private *host = d.get();
    d->channel().setMethodCallHandler([host](MethodCall call) -> QCoro::Task<MethodResult> {
        if (call.method == u"trash")
            co_return MethodResult::ok(host->trash(call.arguments));
        if (call.method == u"startDrag")
            co_return MethodResult::ok(host->startDrag(call.arguments));
        co_return MethodResult::missing();
    });
}

MediaFilesHost::~MediaFilesHost()
{
    d->channel().setMethodCallHandler({});
}

bool MediaFilesHost::isDragging() const
{
    return d->dragging;
}

} // namespace kestrovale::host
