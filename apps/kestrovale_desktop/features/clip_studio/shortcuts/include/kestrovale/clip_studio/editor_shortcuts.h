#pragma once

#include <QStringView>
#include <QWidget>

#include <memory>

namespace kestrovale {

class DesktopEditorController;
class HotkeyRegistry;

/// The video editor's keyboard shortcuts around its content: each editor
/// action of the registry on the key the registry binds it to, calling the
/// controller while the editor canvas itself has the focus (never while a
/// text field or another control has it). Rebuilt whenever the registry's
/// bindings change.
class EditorShortcuts final : public QWidget
{
    Q_OBJECT

public:
    /// The object name of the focus node the shortcuts live on.
    static constexpr QStringView canvasName = u"editorCanvas";

    /// Takes `content` as its child, filling it.
    EditorShortcuts(HotkeyRegistry &registry, DesktopEditorController &controller, QWidget *content,
                    QWidget *parent = nullptr);
    ~EditorShortcuts() override;

protected:
    /// The editor canvas takes the focus the first time the screen shows.
    void showEvent(QShowEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
