#include "app/form.h"

#include "app/ui_service.h"

#include <QCloseEvent>

Form::Form(UiService &ui, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ui(ui)
{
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
