#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

class DeskIcon;
class HoverRow;

/// The bar over a drilled-in screen until the main surface lands: a back
/// control ("‹ Library"), a "/" and the title of what is shown, 40 high with
/// a hairline under it. Colours are read from the palette when painted.
class ShellBreadcrumb final : public QWidget
{
    Q_OBJECT

public:
    ShellBreadcrumb(std::function<void()> back, QWidget *parent = nullptr);

    void setBackLabel(const QString &label);
    /// The glyph before the title; empty for none.
    void setGlyph(const QString &glyph);
    void setTitle(const QString &title);
    const QString &title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_backLabel;
    QString m_title;
    HoverRow *m_back = nullptr;
    QWidget *m_backText = nullptr;
    DeskIcon *m_glyph = nullptr;
};

} // namespace kestrovale
