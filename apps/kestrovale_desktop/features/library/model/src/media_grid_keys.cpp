#include "kestrovale/library_model/media_grid_keys.h"
