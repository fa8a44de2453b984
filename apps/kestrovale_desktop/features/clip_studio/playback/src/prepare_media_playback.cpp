/*
 * Sets the process's numeric locale to "C", as libmpv requires.
 */
#include "kestrovale/clip_studio/prepare_media_playback.h"

#include <clocale>

namespace kestrovale {

void prepareMediaPlayback()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace kestrovale
