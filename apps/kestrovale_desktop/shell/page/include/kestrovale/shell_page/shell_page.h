#pragma once

#include "kestrovale/shell_page/shell_page_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kestrovale {

class AppEngine;

/// The studio's page of the main window. It makes its state, starts it and
/// then builds its surface over it; when it goes, the state lets go of its
/// doors, listeners and screens before the surface's widgets go.
class ShellPage final : public QWidget
{
    Q_OBJECT

public:
    /// Builds what the page shows over its state, under `parent`.
    using Surface = std::function<QWidget *(ShellPageState &state, QWidget *parent)>;

    /// Made under the main window's root, whose scopes carry the language,
    /// the palette and the app state.
    ShellPage(AppEngine &engine, Surface surface, QWidget *parent);
    ~ShellPage() override;

    ShellPageState &state() const { return *m_state; }
    QWidget *surface() const { return m_surface; }

private:
    std::unique_ptr<ShellPageState> m_state;
    QPointer<QWidget> m_surface;
};

} // namespace kestrovale
