/*
 * Tracks the current application object: the constructor registers it, and the destructor clears
 * the pointer only if it is still its own.
 */
#include "LibraryApplication.h"

namespace {
LibraryApplication *current = nullptr;
}

LibraryApplication::LibraryApplication()
{
    setObjectName(QStringLiteral("LibraryApplication"));
    current = this;
}

LibraryApplication::~LibraryApplication()
{
    if (current == this)
        current = nullptr;
}

LibraryApplication *LibraryApplication::instance()
{
    return current;
}
