#pragma once

#include "kestrovale/core/one_shot.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <variant>

namespace kestrovale {

/// A device item is being copied into the media folder: how far, 0 to 1.
struct MediaSaveRunning {
    double fraction = 0;
    friend bool operator==(const MediaSaveRunning &, const MediaSaveRunning &) = default;
};
/// The item lies in the media folder at `path`.
struct MediaSaveDone {
    QString path;
    friend bool operator==(const MediaSaveDone &, const MediaSaveDone &) = default;
};
/// The save ended without a file.
struct MediaSaveFailed {
    friend bool operator==(const MediaSaveFailed &, const MediaSaveFailed &) = default;
};
using MediaSaveState = std::variant<MediaSaveRunning, MediaSaveDone, MediaSaveFailed>;

/// One save of a device item, shared by everyone who asked for it: its
/// state, told on every change, and a completion that gives the saved
/// file, or none when the save did not end with one.
class MediaSaveJob : public QObject
{
    Q_OBJECT
public:
    explicit MediaSaveJob(QObject *parent = nullptr);

    const MediaSaveState &state() const { return m_state; }
    /// Running with that fraction, clamped to 0..1.
    void report(double fraction);
    /// Sets the state; the first call also completes the job, with the
    /// path of a done state, none for any other.
    void finish(MediaSaveState state);
    bool isCompleted() const { return m_completion->isCompleted(); }
    /// The saved file's path, or none; at once once completed.
    QCoro::Task<std::optional<QString>> completion() const;

Q_SIGNALS:
    void stateChanged();

private:
    MediaSaveState m_state = MediaSaveRunning{};
    std::shared_ptr<InlineOneShot<std::optional<QString>>> m_completion;
};

} // namespace kestrovale
