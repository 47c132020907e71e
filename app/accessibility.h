#pragma once

// Gives the tool's windows, buttons and port box the accessible interfaces
// screen readers need (app/window_accessible.h, app/button_accessible.h,
// app/port_box_accessible.h). Called by every window; installs once.
void installAccessibleInterfaces();
