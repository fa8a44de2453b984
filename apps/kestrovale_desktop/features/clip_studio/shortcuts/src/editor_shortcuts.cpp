#include "kestrovale/clip_studio/editor_shortcuts.h"

#include "editor_action.h"
#include "editor_key_table.h"

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/hotkeys/hotkey_registry.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

/// The editor's focus node: takes a click on any part of the content that
/// takes no focus itself, is skipped by Tab, and runs the bound action of a
/// key pressed while it holds the focus itself (a focused text field or
/// button inside keeps its keys).
class EditorCanvas final : public QWidget
{
public:
    EditorCanvas(const EditorKeyTable &table, DesktopEditorController &controller, QWidget *parent)
        : QWidget(parent), m_table(table), m_controller(&controller)
    {
        setObjectName(EditorShortcuts::canvasName.toString());
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (const std::optional<QString> id = boundAction(*key)) {
                // Claiming the override keeps the window's own shortcuts off the key.
                key->accept();
                if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && m_controller)
                    runEditorAction(*m_controller, *id);
                return true;
            }
        }
        return QWidget::event(event);
    }

private:
    std::optional<QString> boundAction(const QKeyEvent &event) const
    {
        if (QApplication::focusWidget() != this)
            return std::nullopt;
        return m_table.actionFor(chordOf(event));
    }

    const EditorKeyTable &m_table;
    QPointer<DesktopEditorController> m_controller;
};

} // namespace

struct EditorShortcuts::Private {
    HotkeyRegistry &registry;
    EditorKeyTable table;
    EditorCanvas *canvas = nullptr;
    bool focusedOnce = false;

    void rebuild()
    {
        QList<std::pair<QString, std::optional<HotkeyBinding>>> bindings;
        for (const HotkeyAction &action : registry.editorActions())
            bindings.append({action.id, registry.bindingFor(action.id)});
        table = EditorKeyTable(bindings);
    }
};

EditorShortcuts::EditorShortcuts(HotkeyRegistry &registry, DesktopEditorController &controller,
                                 QWidget *content, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(Private{.registry = registry}))
{
    d->rebuild();
    d->canvas = new EditorCanvas(d->table, controller, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(d->canvas);
    auto *inner = new QVBoxLayout(d->canvas);
    inner->setContentsMargins(0, 0, 0, 0);
    if (content)
        inner->addWidget(content);
    connect(&registry, &HotkeyRegistry::changed, this, [this] { d->rebuild(); });
}

EditorShortcuts::~EditorShortcuts() = default;

void EditorShortcuts::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!d->focusedOnce) {
        d->focusedOnce = true;
        d->canvas->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace kestrovale
