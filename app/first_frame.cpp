#include "app/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

void FirstFrame::then(QWidget &window, std::function<void()> action)
{
    QCoreApplication::instance()->installEventFilter(new FirstFrame(window, std::move(action)));
}

void FirstFrame::exitIfAsked(QWidget &window)
{
    if (qEnvironmentVariableIntValue("TELMIRA_EXIT_AFTER_FIRST_FRAME") != 1)
        return;
    then(window, [] {
        // Nothing is saved on exit, so there is nothing to lose here.
        std::fflush(nullptr);
        std::_Exit(0);
    });
}

FirstFrame::FirstFrame(QWidget &window, std::function<void()> action)
    : QObject(QCoreApplication::instance())
    , m_window(window)
    , m_action(std::move(action))
{
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The window's first exposure paints and flushes it while this event is
    // handled; the queued action runs once that is done.
    if (event->type() == QEvent::Expose && watched == m_window.windowHandle()) {
        QCoreApplication::instance()->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_action();
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    return false;
}
