/*
 * Sets one preference text and hands a failure to the report as key and message, so the awaiting
 * caller gets no error.
 */
#include "record_write.h"

namespace kestrovale {

QCoro::Task<void> writeLibraryRecord(PreferenceStore preferences, QString key, QString text,
                                     LibraryFaultReport report)
{
    const auto writing = preferences.setText(key, text);
    const PreferenceWrite written = co_await writing;
    if (!written)
        report(LibraryFault{.what = key, .message = written.error().message()});
}

} // namespace kestrovale
