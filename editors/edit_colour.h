#pragma once

class QLineEdit;

// Edit boxes that a window enables and disables are painted in the window
// colour while enabled and in the scroll-bar grey while disabled.
enum class BoxColour { Window, ScrollBar };

void setBoxEnabled(QLineEdit *box, bool enabled);   // state and colour together
BoxColour boxColour(const QLineEdit *box);
