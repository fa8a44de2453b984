/*
 * Installs package colours on a widget and keeps them in step with the desk palette of the scope
 * around it. The first call for a widget creates a follower object as its direct child. Later
 * calls find that follower by object name and hand it the new background, so one widget does not
 * gather several followers.
 */
#include "kestrovale/devices/devices_theme.h"

#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// Rebuilds the child's package palette when the desk palette changes; one
/// per child, found again by its name.
class DevicesThemeFollower final : public QObject
{
public:
    static constexpr QStringView name = u"devices-theme";

    explicit DevicesThemeFollower(QWidget *child) : QObject(child), m_child(child)
    {
        setObjectName(name.toString());
    }

    void follow(std::optional<QRgb> background)
    {
        m_background = background;
        installPackageColors(m_child, m_background);
        DeskThemeScope *scope = DeskThemeScope::of(m_child);
        if (scope == m_scope)
            return;
        // The old connection goes before a new one is made; otherwise a widget moved to another
        // scope would still answer the former one's changes.
        disconnect(m_following);
        m_scope = scope;
        if (scope)
            m_following = connect(scope, &DeskThemeScope::colorsChanged, this, [this] {
                if (m_child)
                    installPackageColors(m_child, m_background);
            });
    }

private:
    QPointer<QWidget> m_child;
    QPointer<DeskThemeScope> m_scope;
    QMetaObject::Connection m_following;
    std::optional<QRgb> m_background;
};

} // namespace

QWidget *withDevicesTheme(QWidget *child, std::optional<QColor> background)
{
    // By name and dynamic_cast: qobject_cast needs a meta-object of its own.
    auto *follower = dynamic_cast<DevicesThemeFollower *>(
        child->findChild<QObject *>(DevicesThemeFollower::name.toString(), Qt::FindDirectChildrenOnly));
    if (!follower)
        follower = new DevicesThemeFollower(child);
    // Calling again without a background drops the one given earlier, because follow() overwrites
    // the stored value.
    follower->follow(background ? std::optional<QRgb>(background->rgba()) : std::nullopt);
    return child;
}

} // namespace kestrovale
