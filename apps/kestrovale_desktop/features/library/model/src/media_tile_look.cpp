#include "kestrovale/library_model/media_tile_look.h"
