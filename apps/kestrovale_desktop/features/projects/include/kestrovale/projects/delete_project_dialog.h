#pragma once

#include <QString>

#include <QCoroTask>

class QWidget;

namespace kestrovale {

/// Asks before a project is deleted, since nothing brings it back: a desk
/// modal card, 400 wide, over the window of `context`, titled "Delete
/// project?", saying that the project of that name will be deleted from this
/// computer for good, with "Cancel" and the red "Delete" (key
/// "project-delete-yes") at its end. True only for "Delete"; "Cancel",
/// Escape, a press beside the card and a window that goes away give false.
QCoro::Task<bool> showDeleteProjectDialog(QWidget *context, QString projectName);

} // namespace kestrovale
