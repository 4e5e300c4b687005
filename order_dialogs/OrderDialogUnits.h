#pragma once

// Installs the order-side dialogs of this module into the registries through
// which the order screens open them (orders/OrderDialogs.h), and takes them
// out again when the library unloads.
void registerOrderSideDialogs();
void unregisterOrderSideDialogs();
