#include "kestrovale/design/tokens/motion.h"

namespace kestrovale {

namespace {

bool reducedMotion = false;

} // namespace

bool KestrovaleMotion::reduced()
{
    return reducedMotion;
}

void KestrovaleMotion::setReduced(bool reduced)
{
    reducedMotion = reduced;
}

} // namespace kestrovale
