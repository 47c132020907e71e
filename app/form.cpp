#include "app/form.h"

#include "app/accessibility.h"
#include "app/ui_service.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

Form::Form(UiService &ui, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ui(ui)
{
    installAccessibleInterfaces();
}

void Form::closeForm()
{
    m_ui.closeWindow(this);
}

void Form::useCloseBoxOnly()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
}

void Form::useNoTitleButtons()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_userClosable = false;
}

void Form::closeEvent(QCloseEvent *event)
{
    // The window system's close (close box, Alt+F4) goes through the service
    // like every other close, so that the store-on-close runs once.
    event->ignore();
    if (m_userClosable)
        m_ui.closeWindow(this);
}

void Form::setDefaultButton(QPushButton *button)
{
    if (m_defaultButton)
        m_defaultButton->removeEventFilter(this);
    m_defaultButton = button;
    if (!button)
        return;
    button->setDefault(true);
    button->installEventFilter(this);
}

// Buttons take only Space by themselves; Enter, whether from the main keys
// or the keypad, reaches the window and presses the focused button here, so
// every button of the tool answers it alike. Check boxes and radio buttons
// keep Space: Enter is not a way to tick them.
void Form::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event)) {
        // A held key repeats; the first press may already have brought up a
        // window whose button would take the repeats.
        if (event->isAutoRepeat()) {
            event->accept();
            return;
        }
        auto *focused = qobject_cast<QAbstractButton *>(focusWidget());
        if (focused && !focused->isCheckable() && focused->isEnabled()) {
            event->accept();
            focused->click();
            return;
        }
        if (m_defaultButton && m_defaultButton->isEnabled() && m_defaultButton->isVisible()) {
            event->accept();
            m_defaultButton->click();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape && m_closesOnEscape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The default button presses itself on Enter while it has the focus; a held
// key must not press it again.
bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_defaultButton && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isEnter(key) && key->isAutoRepeat())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The focus shows from the start, as it would after a Tab: the user sees
// at once what Enter will press.
void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_defaultButton && m_defaultButton->isEnabled()) {
        m_defaultButton->setFocus(Qt::ActiveWindowFocusReason);
        setAttribute(Qt::WA_KeyboardFocusChange);
    }
}
