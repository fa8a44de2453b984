/*
 * Gathers what the controller reports about its phase and its failures into one FollowTroubleState
 * by asking each getter once; the result is a snapshot that does not follow later changes.
 */
#include "kestrovale/read/follow_trouble_state.h"

#include "kestrovale/read/prompter_follow_controller.h"

namespace kestrovale {

FollowTroubleState followTroubleStateOf(const PrompterFollowController &controller)
{
    return FollowTroubleState{.phase = controller.phase(),
                              .cause = controller.cause(),
                              .failureKind = controller.failureKind(),
                              .failureDetail = controller.failureDetail(),
                              .hearsNothing = controller.hearsNothing(),
                              .microphoneAloneRefused = controller.microphoneAloneRefused()};
}

} // namespace kestrovale
