#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/rirurozari/follow_state.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// What the editor reads of and asks of a running read, so that its live
/// reading signal works over the prompter's read and over a fake alike.
/// Positions are display-word indices; paragraphs are the read script's.
/// Once ended, commands do nothing. `changed` follows every change of
/// position, play state, mode, speed, follow state and end.
class LiveReadSession : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~LiveReadSession() override = default;

    virtual bool ended() const = 0;
    /// The script being read, with the edits handed to the read since;
    /// none once the read is gone.
    virtual std::optional<Script> script() const = 0;
    /// A display window is open, or the editor leads or controls the read.
    virtual bool drivenFromEditor() const = 0;
    virtual bool ledFromEditor() const = 0;
    virtual int position() const = 0;
    virtual bool playing() const = 0;
    virtual double speed() const = 0;
    virtual FollowMode mode() const = 0;
    /// The mode the read started in.
    virtual FollowMode initialMode() const = 0;
    virtual int blockCount() const = 0;
    /// The paragraph holding the word; 0 without paragraphs.
    virtual int blockAt(int word) const = 0;

    virtual FollowPhase followPhase() const = 0;
    /// Set while sound is heard without words.
    virtual std::optional<QString> followHearsNothing() const = 0;
    virtual std::optional<QString> followFailureDetail() const = 0;
    virtual std::optional<QString> followFailureCode() const = 0;

    /// Clamped to the read's words.
    virtual void seekTo(int word) = 0;
    /// To the first word of the next (positive) or previous paragraph;
    /// false, and no move, past either end or for 0.
    virtual bool stepBlock(int delta) = 0;
    virtual void toTop() = 0;
    /// Starting may be refused; the listeners are told either way.
    virtual void togglePlay() = 0;
    virtual void toggleMode() = 0;
    /// The read keeps its speed within 0.5 to 3.0.
    virtual void changeSpeed(double delta) = 0;
    virtual void listenAgain() = 0;
    /// Hides the follow controller's current voice notice.
    virtual void dismissVoiceNotice() = 0;
    /// Ends the read once; later calls do nothing.
    virtual QCoro::Task<void> end() = 0;

Q_SIGNALS:
    void changed();
};

} // namespace kestrovale
