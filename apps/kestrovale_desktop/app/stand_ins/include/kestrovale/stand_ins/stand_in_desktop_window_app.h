#pragma once

#include <QStringList>
#include <QWidget>

namespace kestrovale {

class AppEngine;

/// The root of a secondary window until the display surface lands: the
/// window's dark reading ground with the product's name, in the language
/// and accent its start items ("locale=", "accent=") name.
class StandInDesktopWindowApp final : public QWidget
{
    Q_OBJECT

public:
    StandInDesktopWindowApp(AppEngine &engine, QWidget *window);
    ~StandInDesktopWindowApp() override;

    /// The window's id and kind: the first two start arguments.
    const QString &windowId() const { return m_id; }
    const QString &kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    QString m_kind;
};

} // namespace kestrovale
