#pragma once

#include "add_device_bodies.h"

#include <QList>

class QLabel;
class QVBoxLayout;

namespace kestrovale {

class DeskButton;
class DeskField;

/// The main body: the nearby devices, the entry field with its error and
/// Connect. The nearby rows are made anew only when the list changed, so
/// that a repaint for something else keeps the row under the pointer.
class AddDeviceMainBody final : public AddDeviceBody
{
public:
    AddDeviceMainBody(AddDeviceCardState &state, QWidget *parent);

    void refresh() override;

private:
    void showNearby(const QList<NearbyRow> &rows);

    QVBoxLayout *m_nearby = nullptr;
    QList<NearbyRow> m_rows;
    bool m_rowsShown = false;
    DeskField *m_entry = nullptr;
    QLabel *m_error = nullptr;
    DeskButton *m_go = nullptr;
};

} // namespace kestrovale
