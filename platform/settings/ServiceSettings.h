#pragma once

#include <QString>

// Settings of the partner-service clients that do not live in the database
// (the values a service shares with the library, the address of a service).
// A setting is read from the environment variable of its name, else from the
// key of the same name in the section [services] of the library's settings
// file (LibrarySettings::settingsFilePath()); unset or empty, it is the default.
QString librarySetting(const QString &name, const QString &defaultValue = QString());
