#pragma once

#include <QString>
#include <QStringView>

#include <QCoroTask>

class QWidget;

namespace kestrovale {

/// Asks before a collection is deleted: a desk modal card, 400 wide, over
/// the window of `context`, titled "Delete collection?", saying that the
/// collection of that name will be deleted and its texts stay in the
/// library, with "Cancel" and the red "Delete collection" at its end. True
/// only for "Delete collection"; "Cancel", Escape, a press beside the card
/// and a window that goes away give false.
QCoro::Task<bool> showDeleteCollectionDialog(QWidget *context, QString collectionName);

/// The object name of the confirming button.
inline constexpr QStringView deleteCollectionYesKey = u"delete-collection-yes";

} // namespace kestrovale
