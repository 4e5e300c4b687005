#pragma once

// Installs the price release and the credit-limit request into the
// registries through which the order detail opens them (OrderDialogs), and
// takes them out again.
void installApprovalsDialogs();
void uninstallApprovalsDialogs();
