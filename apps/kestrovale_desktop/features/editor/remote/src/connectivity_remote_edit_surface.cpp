#include "kestrovale/editor_remote/remote_edit_surface.h"

// Placeholder: the surface over the hub is written on its own branch.
