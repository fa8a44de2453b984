/*
 * Holds the strings that the cards set as object names, so that code looking for a widget can use
 * the same constant as the code that made it. As inline constants they are one object for the
 * whole program, whichever sources include the header.
 */
#pragma once

#include <QString>

/// The object names of the dialogs' parts, for tests and screenshots.
namespace kestrovale::clip_dialog_keys {

inline const QString exportCard = QStringLiteral("clip-export-card");
// Set only on the warning for a proxy clip; for other clips a lookup by this name finds nothing.
inline const QString exportProxy = QStringLiteral("clip-export-proxy");
inline const QString exportRange = QStringLiteral("clip-export-range");
inline const QString exportBurnRow = QStringLiteral("clip-export-burn-row");
inline const QString exportBurn = QStringLiteral("clip-export-burn");
inline const QString exportBurnHint = QStringLiteral("clip-export-burn-hint");
inline const QString exportCancel = QStringLiteral("clip-export-cancel");
inline const QString exportChoose = QStringLiteral("clip-export-choose");

inline const QString combineCard = QStringLiteral("clip-combine-card");
inline const QString combineBody = QStringLiteral("clip-combine-body");
// This name and the next are handed to `makeClipBurnRow`, which sets them on the row and on its
// toggle.
inline const QString combineBurnRow = QStringLiteral("clip-combine-burn-row");
inline const QString combineBurn = QStringLiteral("clip-combine-burn");
inline const QString combineCancel = QStringLiteral("clip-combine-cancel");
inline const QString combineChoose = QStringLiteral("clip-combine-choose");

// Which of the progress names exist depends on the phase: spinner and cancel while working, detail
// and close afterwards. The widgets inside the card are made anew on a rebuild, so look them up
// again after the export ends.
inline const QString progressCard = QStringLiteral("clip-progress-card");
inline const QString progressSpinner = QStringLiteral("clip-progress-spinner");
inline const QString progressTitle = QStringLiteral("clip-progress-title");
inline const QString progressDetail = QStringLiteral("clip-progress-detail");
inline const QString progressCancel = QStringLiteral("clip-progress-cancel");
inline const QString progressClose = QStringLiteral("clip-progress-close");
inline const QString progressReveal = QStringLiteral("clip-progress-reveal");

inline const QString settingsCard = QStringLiteral("clip-settings-card");
inline const QString settingsAspect = QStringLiteral("clip-settings-aspect");
inline const QString settingsFps = QStringLiteral("clip-settings-fps");
inline const QString settingsSnap = QStringLiteral("clip-settings-snap");
inline const QString settingsCancel = QStringLiteral("clip-settings-cancel");
inline const QString settingsDone = QStringLiteral("clip-settings-done");

} // namespace kestrovale::clip_dialog_keys
