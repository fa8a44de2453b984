/*
 * Polls the app's visible windows ten times a second and writes the global rectangles of their
 * named widgets to a file as JSON. The last bytes written are kept, so an unchanged layout causes
 * no write.
 */
#include "kestrovale/shell_surface/key_geometry_writer.h"

#include "kestrovale/core/atomic_file.h"
#include "kestrovale/core/json.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kestrovale {

KeyGeometryWriter *KeyGeometryWriter::startIfAsked(QObject *parent)
{
    const QString path = qEnvironmentVariable(environmentKey);
    return path.isEmpty() ? nullptr : new KeyGeometryWriter(path, parent);
}

KeyGeometryWriter::KeyGeometryWriter(QString path, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_timer(new QTimer(this))
{
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &KeyGeometryWriter::write);
    m_timer->start();
}

void KeyGeometryWriter::write()
{
    OrderedJson keys = OrderedJson::object();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (const QWidget *widget : std::as_const(widgets)) {
            const QString key = widget->objectName();
            // Names starting with "qt_" are left out along with unnamed and hidden widgets. When
            // two widgets share a name, the one visited later replaces the earlier.
            if (key.isEmpty() || key.startsWith(u"qt_"_s) || !widget->isVisible())
                continue;
            const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
            // An 80 by 28 widget at 120,40 on the desktop gives [120, 40, 80, 28].
            keys[toJsonString(key)] = {origin.x(), origin.y(), widget->width(), widget->height()};
        }
    }
    QByteArray bytes = QByteArray::fromStdString(keys.dump(1));
    if (bytes == m_written)
        return;
    // The bytes are remembered only after a successful write, so a failed one is tried again at
    // the next tick even if nothing moved.
    if (writeFileAtomically(*FileSystem::system(),
                            {.target = m_path, .temporary = m_path + u".tmp"_s, .bytes = bytes}))
        m_written = std::move(bytes);
}

} // namespace kestrovale
