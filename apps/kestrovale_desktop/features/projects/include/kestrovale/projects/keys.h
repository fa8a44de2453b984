/*
 * Gives the object names of the projects page's controls one shared spelling, for the code that
 * sets them and the code that looks them up. They are views of literals, so a caller turns one
 * into a QString with toString() before setting it.
 */
#pragma once

#include <QStringView>

namespace kestrovale::projects_keys {

/// The object names other code and automated checks find the projects
/// page's controls by.
inline constexpr QStringView page = u"projects";
inline constexpr QStringView title = u"projects-title";
inline constexpr QStringView grid = u"projects-grid";
inline constexpr QStringView newCard = u"projects-new";
inline constexpr QStringView card = u"project-card";
inline constexpr QStringView cardMenu = u"project-card-menu";
inline constexpr QStringView empty = u"projects-empty";
inline constexpr QStringView emptyNew = u"projects-empty-new";
inline constexpr QStringView recordSignpost = u"record-signpost";
inline constexpr QStringView recordConnect = u"record-signpost-connect";
inline constexpr QStringView deleteQuestion = u"project-delete";
inline constexpr QStringView deleteYes = u"project-delete-yes";

} // namespace kestrovale::projects_keys
