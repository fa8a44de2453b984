#pragma once

#include "kestrovale/desk/components/hover_row.h"

#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

/// What assistive technology is told of a row's body: one node for the
/// glyph and both texts.
struct DeviceRowBodySpeech {
    QString name;
    /// The status line, read as the node's value.
    std::optional<QString> value;
    /// The tick's state, when the body speaks for the tick.
    std::optional<bool> checked;
    /// An action beside the press, offered under this label: unticking a
    /// row whose press no longer unticks it.
    std::optional<QString> extraActionLabel;
    std::function<void()> extraAction;
};

/// The tappable body of a device row: a hover row announced as one button
/// (plain text when it takes no tap) with the row's name, its status line
/// as the value, the tick's checked state when the tick has no voice of its
/// own, and the extra action when it has one.
class DeviceRowBody : public HoverRow
{
    Q_OBJECT

public:
    DeviceRowBody(QWidget *content, HoverRowOptions options, DeviceRowBodySpeech speech,
                  QWidget *parent = nullptr);

    const DeviceRowBodySpeech &speech() const { return m_speech; }
    bool pressable() const { return bool(m_onTap); }
    /// What a tap does, for an action from assistive technology.
    void press();

private:
    std::function<void()> m_onTap;
    DeviceRowBodySpeech m_speech;
};

} // namespace kestrovale
