#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class Form;
class QWidget;

// The one place that shows windows modally, shows message boxes and asks
// for files. It keeps the stack of windows and boxes in front of each other
// and fires the activate/deactivate reactions that the editors rely on: a
// window or a box coming in front deactivates the window below (a box only
// when that window's boxesDeactivate() says so), and its closing activates
// the window then in front.
//
// Modal windows do not block the caller: showModal returns at once and the
// window stays in front until closed; what has to happen after it closes is
// passed as a continuation. Boxes and file dialogs do block (the timers go on
// running in their event loop). In automatic mode, used by the tests, boxes
// are recorded and answered with OK at once and file dialogs take queued
// answers, so no person is needed.
class UiService : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        enum Kind { Error, Message };
        Kind kind;
        QString text;
    };

    explicit UiService(QObject *parent = nullptr);

    // The main window: the bottom of the stack, never modal.
    void setMainWindow(Form *main);

    void showModal(Form *window, std::function<void()> afterClosed = {});
    // Hides the window if it is shown (nothing otherwise) and re-activates
    // the window that is then in front.
    void closeWindow(Form *window);
    bool isShown(const Form *window) const;
    // Takes back what was to run after the window closes, for a window whose
    // own button has more to do after closing itself: the caller runs it
    // once that button's work is done, as a modal loop would return then.
    std::function<void()> takeAfterClosed(Form *window);
    // The window in front, or nullptr while a box is in front.
    Form *activeForm() const;

    // An error box: error sign, title "Error", one "OK" button.
    void errorBox(const QString &text);
    // A plain message box with one "OK" button.
    void messageBox(const QString &text);

    // Filters are given as "description|pattern". An empty result means the
    // user cancelled.
    QString openFileName(const QString &filter);
    QString saveFileName(const QString &filter);

    // Ends the program at once; nothing is saved.
    void exitProgram();

    // Where a window goes when it first comes up: its frame (title bar
    // included) centred over the frame of the window it covers, shrunk to
    // the screen's free area when it is larger, as far as its minimum size
    // allows, and moved inside that area, keeping the title bar on screen
    // first. Returns the frame; the window itself is that less `frame`.
    static QRect placement(const QSize &size, const QSize &minimum, const QMargins &frame,
                           const QRect &over, const QRect &area);

    // ---- automatic mode --------------------------------------------------
    void setAutomatic(bool automatic) { m_automatic = automatic; }
    bool isAutomatic() const { return m_automatic; }
    // Every box shown so far, in order.
    const QList<Box> &boxes() const { return m_boxes; }
    QStringList boxTexts() const;
    QStringList takeBoxTexts();
    // Called while a box is up in automatic mode (to look at the state).
    std::function<void(const Box &)> onBox;
    // Answers for the next file dialogs; an empty string cancels.
    void queueFileAnswer(const QString &path) { m_fileAnswers.append(path); }
    QStringList fileFilters() const { return m_fileFilters; }
    bool exitRequested() const { return m_exitRequested; }

private:
    struct Entry
    {
        Form *form = nullptr;            // nullptr: a box or a dialog
        std::function<void()> afterClosed;
        int id = 0;
    };

    int pushBox();
    void popBox(int id);
    void deactivate(Form *form);
    void activate(Form *form);
    QWidget *topWidget() const;
    void placeOver(QWidget *window, const QWidget *below);
    void keepOnScreen(QWidget *window);
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString nextFileAnswer(const QString &filter);
    void showBox(Box::Kind kind, const QString &text);

    QList<Entry> m_stack;
    QList<Form *> m_activating;
    QList<QWidget *> m_placing;         // shown, their frame not yet known
    QList<Box> m_boxes;
    QStringList m_fileAnswers;
    QStringList m_fileFilters;
    bool m_automatic = false;
    bool m_exitRequested = false;
    int m_nextId = 1;
};
