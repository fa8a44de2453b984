#pragma once

#include <QString>

namespace kestrovale {

/// The product's web site ("https://kestrovale.app"), a setting of the build
/// (KESTROVALE_WEBSITE); empty when the build names none, and then nothing
/// links to it.
QString productSiteAddress();

/// Where feedback mails go, a setting of the build
/// (KESTROVALE_FEEDBACK_EMAIL); empty when the build names none, and then no
/// feedback mail is offered.
QString productFeedbackAddress();

} // namespace kestrovale
