#include "kestrovale/library_model/media_grid_layout.h"
