/*
 * Compares the id with the known action names one after another and makes the matching controller
 * call. Playback, seeking and splitting go through detach with a label that carries the id, while
 * the in and out points and the zoom are plain calls finished on return.
 */
#include "editor_action.h"

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/engine/detach.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace kestrovale {

bool runEditorAction(DesktopEditorController &controller, QStringView id)
{
    const QString what = u"editor action "_s + id;
    if (id == u"ed.playPause")
        detach(controller.togglePlay(), what);
    else if (id == u"ed.shuttleReverse")
        detach(controller.shuttle(-1), what);
    else if (id == u"ed.shuttleStop")
        detach(controller.shuttle(0), what);
    else if (id == u"ed.shuttleForward")
        detach(controller.shuttle(1), what);
    else if (id == u"ed.frameBack")
        detach(controller.stepFrame(-1), what);
    else if (id == u"ed.frameForward")
        detach(controller.stepFrame(1), what);
    else if (id == u"ed.goStart")
        detach(controller.scrubTo(std::chrono::microseconds(0)), what);
    else if (id == u"ed.goEnd")
        detach(controller.scrubTo(controller.displayDuration()), what);
    else if (id == u"ed.setIn")
        controller.setInPointAtPlayhead();
    else if (id == u"ed.setOut")
        controller.setOutPointAtPlayhead();
    else if (id == u"ed.split")
        detach(controller.splitAtPlayhead(), what);
    else if (id == u"ed.zoomIn")
        controller.zoomIn();
    else if (id == u"ed.zoomOut")
        controller.zoomOut();
    else if (id == u"ed.zoomFit")
        controller.zoomToFit();
    else
        return false;
    // True means the id was known, not that the operation succeeded: a detached one may still be
    // running, or fail, after this returns.
    return true;
}

} // namespace kestrovale
