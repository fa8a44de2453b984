#pragma once

#include "kestrovale/shell/desktop_app_state.h"

#include <QWidget>

#include <functional>

namespace kestrovale {

/// The card that offers the other shell mode when a convertible's keyboard
/// is folded away or comes back: a line of text after an accent icon, then
/// "Not now" and "Switch", raised over the content and announced to
/// assistive technology when it shows.
class ShellModeOfferCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 520;

    ShellModeOfferCard(ShellMode offered, std::function<void()> accept, std::function<void()> decline,
                       QWidget *parent = nullptr);

    ShellMode offered() const { return m_offered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ShellMode m_offered;
};

} // namespace kestrovale
