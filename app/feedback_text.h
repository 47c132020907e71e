#pragma once

#include <QString>

class QLabel;

// The status line and the progress windows' lines are how the tool reports
// the link. Screen readers get their text as the label's name (these labels
// carry no fixed accessible name) and hear each change, which a label does
// not announce by itself.
void setFeedbackText(QLabel *label, const QString &text);
