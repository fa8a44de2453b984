/*
 * Stands in for the real view model in control tests: a test writes the public fields, calls
 * notifyChanged so that the controls read them again, and later compares the recorded commands.
 */
#pragma once

#include "kestrovale/prompter/controls/speed_steps.h"
#include "kestrovale/prompter/prompter_view_model.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace kestrovale::testing {

/// A view model whose answers the test sets; every command is recorded and, like
/// the read, changes the answers and notifies.
class FakePrompterViewModel : public PrompterViewModel
{
public:
    PrompterMode modeNow = PrompterMode::rirurOzari;
    PrompterPhase phaseNow = PrompterPhase::ready;
    FollowerStatus followerNow = FollowerStatus::waitingForSpeech;
    bool autoPlayingNow = false;
    double speedNow = 1.0;
    double progressNow = 0.0;
    QStringList commands;

    PrompterMode mode() const override { return modeNow; }
    PrompterPhase phase() const override { return phaseNow; }
    FollowerStatus followerStatus() const override { return followerNow; }
    bool autoPlaying() const override { return autoPlayingNow; }
    double scrollSpeed() const override { return speedNow; }
    double downloadProgress() const override { return progressNow; }

    // These three only record: phaseNow stays and nothing is emitted, so a test that needs another
    // phase sets it and notifies.
    void play() override { commands << QStringLiteral("play"); }
    void pause() override { commands << QStringLiteral("pause"); }
    void reset() override { commands << QStringLiteral("reset"); }
    // Records even the mode already set, so a control that sends a needless command is noticed.
    void setMode(PrompterMode mode) override
    {
        commands << (mode == PrompterMode::rirurOzari ? QStringLiteral("setMode voice")
                                                      : QStringLiteral("setMode auto"));
        modeNow = mode;
        notifyChanged();
    }
    // Records the delta asked for, not the result, which is clamped; at the upper limit a positive
    // delta is still recorded and notified.
    void adjustSpeed(double delta) override
    {
        commands << QStringLiteral("adjustSpeed %1").arg(delta);
        speedNow = std::clamp(speedNow + delta, minScrollSpeed, maxScrollSpeed);
        notifyChanged();
    }

    void notifyChanged() { Q_EMIT changed(); }
};

} // namespace kestrovale::testing
