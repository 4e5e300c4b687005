#pragma once

// Installs the order screens and their dialogs into the registries through
// which the sales summary and the order forms open them (and removes them
// when the library unloads).
void registerOrderScreens();
void unregisterOrderScreens();
