// Stand-in for the editor's shortcuts until their library is built: it only
// holds the content; the real library replaces this file.
#include "kestrovale/clip_studio/editor_shortcuts.h"

#include <QVBoxLayout>

namespace kestrovale {

struct EditorShortcuts::Private {};

EditorShortcuts::EditorShortcuts(HotkeyRegistry &, DesktopEditorController &, QWidget *content,
                                 QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

EditorShortcuts::~EditorShortcuts() = default;

} // namespace kestrovale
