#pragma once

#include "sharing_box.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The session PIN, one box per character in a monospaced face.
class PinBoxes : public QWidget
{
public:
    static constexpr int boxWidth = 30;
    static constexpr int boxHeight = 38;
    static constexpr int gap = 6;

    explicit PinBoxes(QString pin, QWidget *parent = nullptr);

    const QString &pin() const { return m_pin; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_pin;
};

/// The join code: the invite's QR code on a white tile (a placeholder
/// without an invite), and beside it how to join and the PIN.
class SharingJoinCard : public SharingBox
{
public:
    /// The side of the code inside its white tile.
    static constexpr int codeSide = 96;

    SharingJoinCard(const std::optional<QString> &inviteUri, const QString &pin, QWidget *parent);
};

} // namespace kestrovale
