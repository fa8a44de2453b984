#pragma once

#include <QColor>
#include <QCoroTask>
#include <QStringView>
#include <QWidget>

#include <memory>

namespace kestrovale {

class DeskButton;
class DesktopConnectivity;
class PreferenceStore;

/// "Make this a new device": for an installation copied from another
/// computer, which carries that computer's identity. It only records the
/// wish under `copyOwedKey`; start-up makes the identity at the next start
/// and removes the mark. Disabled while a new identity is owed and while
/// this computer is in a show, whose devices a new identity would cut off.
class MakeNewDeviceButton : public QWidget
{
public:
    static constexpr QStringView buttonKey = u"make-new-device";
    static constexpr QStringView confirmKey = u"make-new-device-confirm";
    static constexpr QStringView cardKey = u"make-new-device-card";
    static constexpr QRgb confirmColor = 0xFFFF453A;

    /// Without a hub the desk counts as never live.
    MakeNewDeviceButton(std::shared_ptr<DesktopConnectivity> hub,
                        std::shared_ptr<PreferenceStore> preferences, QWidget *parent = nullptr);

    DeskButton *button() const { return m_button; }
    /// A new identity is owed for the next start.
    bool owed() const;

private:
    void refresh();
    bool live() const;
    QCoro::Task<void> confirm();

    std::shared_ptr<DesktopConnectivity> m_hub;
    std::shared_ptr<PreferenceStore> m_preferences;
    DeskButton *m_button = nullptr;
};

} // namespace kestrovale
