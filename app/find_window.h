#pragma once

#include "app/progress_window.h"

// Finding window (TForm13): asks the user to switch the device off and on
// and shows the search for its hello on every port. Its button cancels the
// search; so do Escape and the close box.
class TForm13 : public ProgressWindow
{
    Q_OBJECT

public:
    explicit TForm13(UiService &ui, QWidget *parent = nullptr);

    // The ports listened to and the seconds left.
    QLabel *Label2 = nullptr;
};
