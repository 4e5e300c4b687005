#pragma once

// Installs the loading-list forms in the order screens' registry
// (OrderDialogs::loadingLists), and takes them out again.
namespace LoadingLists {
void install();
void uninstall();
} // namespace LoadingLists
