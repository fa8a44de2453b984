#include "kestrovale/library_model/media_import_notice.h"
