#pragma once

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/locale_resolution.h"

#include <QObject>

#include <memory>
#include <optional>

class QWidget;

namespace kestrovale::l10n {

/// The catalog a window speaks, carried by the window's root widget; every widget
/// below it finds it by walking up its parents (`AppLocalizations::of`, `l10n`).
/// Each window has its own, so two windows may speak two languages. Qt's own
/// translations of its standard controls are process-wide: they follow the scope
/// installed or changed last.
class LocalizationScope : public QObject
{
    Q_OBJECT

public:
    /// Gives `root` the catalog of the locale resolved from the user's chosen
    /// language (none: the system's choice) and the system's preferred locales.
    /// A root that already has a scope keeps it, updated.
    static LocalizationScope *install(QWidget *root, std::optional<DeskLocale> chosen = std::nullopt,
                                      QList<DeskLocale> systemPreferred = systemPreferredLocales());

    /// The scope of the window `widget` belongs to, or null.
    static LocalizationScope *of(const QWidget *widget);

    const DeskLocale &locale() const { return m_locale; }
    const AppLocalizations &localizations() const { return *m_catalog; }
    /// The catalog for holders that may outlive a language change.
    std::shared_ptr<const AppLocalizations> sharedLocalizations() const { return m_catalog; }

    /// Resolves again, when the user picks another language or the system's
    /// preferred locales change. A new resolved locale swaps the catalog, loads Qt's
    /// translations for it and sends QEvent::LanguageChange through the root's
    /// subtree; the same locale changes nothing. The root's QEvent::LocaleChange
    /// (the system's locale changed) resolves again by itself, keeping the choice.
    void update(std::optional<DeskLocale> chosen,
                QList<DeskLocale> systemPreferred = systemPreferredLocales());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void localeChanged(const kestrovale::l10n::DeskLocale &locale);

private:
    LocalizationScope(QWidget *root, std::optional<DeskLocale> chosen, DeskLocale locale,
                      std::shared_ptr<const AppLocalizations> catalog);

    QWidget *m_root;
    std::optional<DeskLocale> m_chosen;
    DeskLocale m_locale;
    std::shared_ptr<const AppLocalizations> m_catalog;
};

/// The catalog of the window `widget` belongs to. A widget outside any window
/// with a scope is a programming error: this stops the program, naming the widget.
const AppLocalizations &l10n(const QWidget *widget);

} // namespace kestrovale::l10n
