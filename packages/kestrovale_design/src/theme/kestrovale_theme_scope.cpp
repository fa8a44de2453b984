#include "kestrovale/design/theme/kestrovale_theme_scope.h"

#include "kestrovale/design/theme/widget_scope.h"

#include <QWidget>

namespace kestrovale {

KestrovaleThemeScope::KestrovaleThemeScope(QWidget *widget, KestrovaleTheme theme)
    : QObject(widget), m_widget(widget), m_theme(std::make_shared<const KestrovaleTheme>(std::move(theme)))
{
}

KestrovaleThemeScope *KestrovaleThemeScope::install(QWidget *widget, KestrovaleTheme theme)
{
    Q_ASSERT(widget);
    if (auto *existing = widget->findChild<KestrovaleThemeScope *>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setTheme(std::move(theme));
        return existing;
    }
    auto *scope = new KestrovaleThemeScope(widget, std::move(theme));
    scope->applyToWidget();
    return scope;
}

KestrovaleThemeScope *KestrovaleThemeScope::of(const QWidget *widget)
{
    return nearestScope<KestrovaleThemeScope>(widget);
}

const KestrovaleTheme &KestrovaleThemeScope::themeOf(const QWidget *widget)
{
    const KestrovaleThemeScope *scope = of(widget);
    if (!scope)
        qFatal("[design] no KestrovaleTheme above %s \"%s\": install a KestrovaleThemeScope on the window "
               "or panel that shows design-package controls",
               widget ? widget->metaObject()->className() : "a null widget",
               widget ? qPrintable(widget->objectName()) : "");
    return scope->theme();
}

void KestrovaleThemeScope::setTheme(KestrovaleTheme theme)
{
    m_theme = std::make_shared<const KestrovaleTheme>(std::move(theme));
    applyToWidget();
    repaintSubtree(m_widget);
    Q_EMIT themeChanged();
}

void KestrovaleThemeScope::applyToWidget()
{
    m_widget->setPalette(m_theme->palette);
}

const KestrovaleColors &KestrovaleColors::of(const QWidget *widget)
{
    return KestrovaleThemeScope::themeOf(widget).colors;
}

} // namespace kestrovale
