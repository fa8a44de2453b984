#include "kestrovale/library_model/double_tap.h"
