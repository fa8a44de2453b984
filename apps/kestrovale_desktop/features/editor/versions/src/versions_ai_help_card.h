#pragma once

class QWidget;

namespace kestrovale {

class DeskModalOverlay;

/// The card that explains where translation runs, over the window of
/// `context`: a title, the catalog's explanation and "Done".
DeskModalOverlay *showVersionsAiHelp(QWidget *context);

} // namespace kestrovale
