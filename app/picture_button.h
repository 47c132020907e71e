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

// The label beside a picture button is that button's label to screen
// readers, not a text of its own: they read the caption once, as the
// button's name.
void captionButton(QLabel *caption, QToolButton *button);

// A control gets the text of the label that names it, without the blanks
// some captions end or start with.
void nameControl(QWidget *control, const QString &labelText);
