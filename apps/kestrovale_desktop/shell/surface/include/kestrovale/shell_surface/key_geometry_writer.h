#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTimer;

namespace kestrovale {

/// For the tests on a real X server only: while the environment names a
/// file in `KESTROVALE_KEY_GEOMETRY`, writes the global rectangle of every
/// shown widget that carries a key (an object name) in the app's windows,
/// as one JSON object of key → [x, y, width, height], whenever it changes,
/// so a script can click what it names.
class KeyGeometryWriter final : public QObject
{
public:
    static constexpr const char *environmentKey = "KESTROVALE_KEY_GEOMETRY";

    /// Null when the environment names no file.
    static KeyGeometryWriter *startIfAsked(QObject *parent);

private:
    KeyGeometryWriter(QString path, QObject *parent);
    void write();

    QString m_path;
    QByteArray m_written;
    QTimer *m_timer = nullptr;
};

} // namespace kestrovale
