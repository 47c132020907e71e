#pragma once

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// A square button showing one of the tool's pictures. Its caption stands in
// a separate label beside it; the label's text is also the button's
// accessible name and tooltip, so screen readers and UI automation find it.
QToolButton *makePictureButton(const QString &iconName, const QString &caption,
                               QWidget *parent);

// An edit box or check box gets the text of the label that names it.
void nameControl(QWidget *control, const QString &labelText);
