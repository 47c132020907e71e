/*
 * Sets a label's text and announces it as a name change, skipping both when the text is already
 * the same.
 */
#include "app/feedback_text.h"

#include <QAccessible>
#include <QLabel>

void setFeedbackText(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    label->setText(text);
#if QT_CONFIG(accessibility)
    QAccessibleEvent event(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
#endif
}
