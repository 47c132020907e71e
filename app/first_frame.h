#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs an action once, right after a window has been drawn for the first
// time: work the first frame does not need waits until the user sees the
// window.
class FirstFrame : public QObject
{
public:
    // Call before the window is shown.
    static void then(QWidget &window, std::function<void()> action);

    // With TELMIRA_EXIT_AFTER_FIRST_FRAME=1 in the environment the program
    // ends, with status 0, as soon as the window has been drawn for the
    // first time, skipping the clean-up of a normal end. Start-up time is
    // then the whole run of the process, which an outside timer takes the
    // same way for the tool and for the bare window it is compared with.
    // Does nothing unless the variable is set.
    static void exitIfAsked(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstFrame(QWidget &window, std::function<void()> action);

    QWidget &m_window;
    std::function<void()> m_action;
};
