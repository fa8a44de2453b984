#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrovale::host {

/// UTF-8 read strictly: anything that is not valid UTF-8 gives "".
QString strictUtf8(QByteArrayView bytes);

/// The program's arguments for the main engine, copied before Qt takes its
/// own options out: without the program path, each read strictly as UTF-8
/// (an invalid one becomes "" and keeps its place).
QStringList hostArguments(int argc, const char *const *argv);

/// The arguments to start Qt with: the program's own, plus the X11
/// platform when the environment names none, since only there can the
/// host place its windows.
QList<QByteArray> qtArguments(int argc, const char *const *argv, bool platformNamed);

} // namespace kestrovale::host
