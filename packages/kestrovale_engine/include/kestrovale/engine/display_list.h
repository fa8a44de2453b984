#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

namespace kestrovale {

/// One connected display as the host lists it, in logical pixels.
struct DisplayInfo {
    /// Stays the same while the display configuration does.
    QString id;
    /// For people; may be empty.
    QString name;
    /// The whole display.
    QRectF frame;
    /// The part free of panels and docks (the work area).
    QRectF visible;
    /// Device pixels per logical pixel.
    double scaleFactor = 1.0;
    /// Holds the main window.
    bool main = false;
    /// A laptop's own panel.
    bool builtIn = false;

    friend bool operator==(const DisplayInfo &, const DisplayInfo &) = default;
};

/// The host's list of displays, made afresh on every question.
class DisplayList : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DisplayList() override;

    virtual QList<DisplayInfo> displays() const = 0;

Q_SIGNALS:
    /// Displays came or went, or one changed its place, size or scale.
    void displaysChanged();
};

} // namespace kestrovale
