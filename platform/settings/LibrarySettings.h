#pragma once

#include <QString>

// The library's installation settings, which are not part of the host's
// connection profile.
//
// The password of the role KOVRA_USER (enabled on every connection the library
// opens by itself) comes, in this order, from
//   - the environment variable KOVRA_ROLE_PASSWORD, when set and not empty;
//   - the key "role_password" of the section [database] of the settings file
//     $XDG_CONFIG_HOME/kovra/resumovendas.ini (~/.config/kovra/resumovendas.ini
//     when XDG_CONFIG_HOME is unset), which must be readable by its user only.
// It is never written to a log, a message or an error text.
namespace LibrarySettings {

// The settings file's path.
QString settingsFilePath();

// The role password. Throws Error, naming where it is looked for but never
// the value, when it is not set, when it comes from a settings file that group
// or others can read (the message names the file and the fix, chmod 600), or
// when it is not a plain word of letters and digits (it is written into the
// SET ROLE statement, so nothing else may pass).
QString rolePassword();

} // namespace LibrarySettings
