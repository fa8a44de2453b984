/*
 * Keeps the message catalog of a window in a QObject that is a child of the window's root widget.
 * install() resolves the locale and creates that scope, or updates the one the root already has.
 * From then on the scope watches the root's events and resolves again on a LocaleChange. Widgets
 * find their catalog by walking up their parents: l10n() asks AppLocalizations::of(), which asks
 * LocalizationScope::of().
 */
#include "kestrovale/l10n/localization_scope.h"

#include "kestrovale/l10n/app_localizations_delegate.h"

#include "qt_control_translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale::l10n {

namespace {

/// The catalog of a resolved locale. Resolution only yields supported locales, so
/// the delegate cannot refuse; should it, the window speaks English rather than nothing.
std::shared_ptr<const AppLocalizations> catalogOf(const DeskLocale &locale)
{
    auto loaded = AppLocalizationsDelegate::instance().load(locale);
    if (loaded)
        return std::move(loaded).value();
    qWarning("[l10n] %s", qPrintable(loaded.error().message));
    return std::move(AppLocalizationsDelegate::instance().load(DeskLocale{.language = u"en"_s})).value();
}

} // namespace

LocalizationScope::LocalizationScope(QWidget *root, std::optional<DeskLocale> chosen, DeskLocale locale,
                                     std::shared_ptr<const AppLocalizations> catalog)
    : QObject(root), m_root(root), m_chosen(std::move(chosen)), m_locale(std::move(locale)),
      m_catalog(std::move(catalog))
{
    root->installEventFilter(this);
}

bool LocalizationScope::eventFilter(QObject *watched, QEvent *event)
{
    // The choice stays as it was and only the system's list is read anew. The event is passed on
    // below, so the root still handles it.
    if (watched == m_root && event->type() == QEvent::LocaleChange)
        update(m_chosen, systemPreferredLocales());
    return QObject::eventFilter(watched, event);
}

LocalizationScope *LocalizationScope::install(QWidget *root, std::optional<DeskLocale> chosen,
                                              QList<DeskLocale> systemPreferred)
{
    Q_ASSERT(root);
    // Looks at direct children only, or a scope that belongs to a widget further down would be
    // taken for the root's own.
    if (auto *existing = root->findChild<LocalizationScope *>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->update(std::move(chosen), std::move(systemPreferred));
        return existing;
    }
    DeskLocale locale = resolveWindowLocale(chosen, systemPreferred, supportedLocales());
    // `locale` is copied, not moved: catalogOf(locale) reads it in the same argument list, whose
    // order of evaluation is unspecified.
    auto *scope = new LocalizationScope(root, std::move(chosen), locale, catalogOf(locale));
    loadQtControlTranslations(scope->m_catalog->localeName());
    return scope;
}

LocalizationScope *LocalizationScope::of(const QWidget *widget)
{
    // The search starts at the widget itself and the nearest scope wins; a null widget skips the
    // loop and gives nullptr.
    for (const QWidget *at = widget; at; at = at->parentWidget())
        if (auto *scope = at->findChild<LocalizationScope *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    return nullptr;
}

void LocalizationScope::update(std::optional<DeskLocale> chosen, QList<DeskLocale> systemPreferred)
{
    DeskLocale locale = resolveWindowLocale(chosen, systemPreferred, supportedLocales());
    // Stored before the early return, so that a later LocaleChange resolves with the new choice
    // even if the locale is the same today.
    m_chosen = std::move(chosen);
    if (locale == m_locale)
        return;
    m_locale = std::move(locale);
    // The catalog and Qt's texts must both be in place before LanguageChange goes out, because
    // widgets fetch their texts again while handling it.
    m_catalog = catalogOf(m_locale);
    loadQtControlTranslations(m_catalog->localeName());
    // A widget passes LanguageChange on to its children, so the root reaches them all.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(m_root, &change);
    Q_EMIT localeChanged(m_locale);
}

const AppLocalizations *AppLocalizations::of(const QWidget *widget)
{
    const LocalizationScope *scope = LocalizationScope::of(widget);
    return scope ? &scope->localizations() : nullptr;
}

const AppLocalizations &l10n(const QWidget *widget)
{
    const AppLocalizations *catalog = AppLocalizations::of(widget);
    // qFatal ends the process, so the dereference below is reached only with a catalog.
    if (!catalog)
        qFatal(
            "[l10n] no catalog above %s \"%s\": build screens below a window whose root has a LocalizationScope",
            widget ? widget->metaObject()->className() : "a null widget",
            widget ? qPrintable(widget->objectName()) : "");
    return *catalog;
}

} // namespace kestrovale::l10n
