#pragma once

#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/engine/observable.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrovale {

class CastIndicatorIcon;

/// The title bar's cast icon over a show model: the model's cast indicator
/// with its label, in the title bar's colours of the current theme. It
/// shows while the editor is open or a show is not idle, and a tap calls
/// `onTap`. Made under a desk palette; the model must outlive it.
class TitlebarCastIcon final : public QWidget
{
    Q_OBJECT

public:
    TitlebarCastIcon(DesktopShowModel *model, std::function<void()> onTap, QWidget *parent);
    ~TitlebarCastIcon() override;

    /// The drawn icon, keyed "titlebar-cast"; made anew when the theme changes.
    CastIndicatorIcon *icon() const { return m_icon; }
    /// While the editor is open the icon shows even when no show runs.
    void setEditorOpen(bool open);

private:
    void remake();
    void follow();

    QPointer<DesktopShowModel> m_model;
    std::function<void()> m_onTap;
    CastIndicatorIcon *m_icon = nullptr;
    bool m_editorOpen = false;
    ScopedConnection m_listening;
    QMetaObject::Connection m_theme;
};

} // namespace kestrovale
