#pragma once

#include "kestrovale/desk/components/desk_control.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kestrovale {

class DeskMenu;

/// The control of the "Interface language" row: a small tinted button with
/// the current language's own name and a chevron; a tap opens a desk menu of
/// every interface language, each in its own language, Latin-script names
/// first (`compareLanguageNames`), the current one checked. It only reports
/// the choice, also when the current language is chosen again.
class UiLanguagePicker : public DeskControl
{
    Q_OBJECT

public:
    UiLanguagePicker(QString currentCode, std::function<void(const QString &code)> onPicked,
                     QWidget *parent = nullptr);

    /// The catalog's interface languages by code, in their current codes.
    static const QStringList &languageCodes();
    /// The language's own name; a code without one in upper case ("JA").
    static QString nameOf(const QString &code);
    /// The codes in the menu's order.
    static const QStringList &menuOrder();

    const QString &currentCode() const { return m_current; }
    /// The button's label: the current language's name.
    QString label() const { return nameOf(m_current); }
    /// Opens the menu, as a tap does; it deletes itself when closed.
    DeskMenu *openMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(QPointF at) override;
    void interactionChanged() override { update(); }

private:
    QFont labelFont() const;

    QString m_current;
    std::function<void(const QString &)> m_onPicked;
};

} // namespace kestrovale
