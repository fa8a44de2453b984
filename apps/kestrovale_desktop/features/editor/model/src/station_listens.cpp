/*
 * Labels a listener with its name and, when it can be found, the name of its chosen input.
 */
#include "kestrovale/editor_model/station_listens.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString stationListensText(const StationListener &listener)
{
    if (!listener.chosenInput)
        return listener.name;
    const auto chosen = std::find_if(listener.inputs.cbegin(), listener.inputs.cend(),
                                     [&listener](const VoiceInput &input) {
                                         return input.id == *listener.chosenInput;
                                     });
    // An id missing from the inputs and an input with a blank name both end as an empty string,
    // which leaves the bare name without a separator.
    const QString microphone = chosen == listener.inputs.cend() ? QString() : chosen->name.trimmed();
    return microphone.isEmpty() ? listener.name : listener.name + u" · "_s + microphone;
}

} // namespace kestrovale
