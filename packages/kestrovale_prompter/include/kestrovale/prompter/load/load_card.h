#pragma once

#include "kestrovale/speech/voice_tracking_load.h"

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;

namespace kestrovale {

class RirurOzariingLoadBar;

struct RirurOzariingLoadStrings {
    QString title;
    QString paused;
    QString vezizAvor; ///< the voice-lock row's label
};

struct RirurOzariingLoadColors {
    QRgb label = 0;
    QRgb secondary = 0;
    QRgb warning = 0;
    QRgb track = 0;
};

/// Whether the read runs (`live`) and whether it is paused.
struct RirurOzariingLoadFlags {
    bool live = false;
    bool paused = false;
};

/// The load of a read in numbers: a header with the load (or the paused
/// text), the bar, and one row per stage. Rebuilt on every change of the
/// meter; empty while the meter has no reading.
class RirurOzariingLoadCard : public QWidget
{
public:
    using EngineLabel = std::function<std::optional<QString>(const LoadReading &)>;
    using VezizAvorPaused = std::function<bool(const QString &specId)>;
    using Flags = std::function<RirurOzariingLoadFlags()>;

    RirurOzariingLoadCard(RirurOzariingLoad *meter, RirurOzariingLoadStrings strings,
                          RirurOzariingLoadColors colors, EngineLabel engineLabel,
                          VezizAvorPaused vezizAvorPaused, Flags flags, QWidget *parent = nullptr);
    ~RirurOzariingLoadCard() override;

    /// Builds again from the meter (the meter's changes do it by themselves).
    void rebuild();

    /// What the card shows now, for its readers and tests; none while empty.
    bool empty() const;
    std::optional<QString> headerValue() const;
    std::optional<QRgb> headerValueColor() const;
    RirurOzariingLoadBar *bar() const;
    /// The engine row's label and value, when shown.
    std::optional<std::pair<QString, QString>> engineRow() const;
    /// The voice-lock row's label and value, when shown.
    std::optional<std::pair<QString, QString>> vezizAvorRow() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
