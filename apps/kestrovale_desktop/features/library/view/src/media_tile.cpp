#include "kestrovale/library_view/media_tile.h"
