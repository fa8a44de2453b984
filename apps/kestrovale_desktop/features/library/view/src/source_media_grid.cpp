#include "kestrovale/library_view/source_media_grid.h"
