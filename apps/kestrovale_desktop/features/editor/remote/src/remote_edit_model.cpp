#include "kestrovale/editor_remote/remote_edit_model.h"

// Placeholder: the model is written on its own branch.
