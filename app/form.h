#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>

class QPushButton;
class UiService;

// A window of the tool. Activation is not taken from the window system:
// the UiService decides which window is in front (a modal window or a box
// coming up deactivates the one below, its closing re-activates it) and
// calls FormActivate / FormDeactivate at exactly those moments, so the
// editors' fill-on-activate / store-on-deactivate behaviour is the same on
// every platform and in headless tests.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(UiService &ui, QWidget *parent = nullptr);

    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
    // The window is closing, whatever closed it.
    virtual void FormClose() {}
    // Whether a box coming up in front of the window takes its activation
    // (and the box's closing gives it back), as another window's would.
    virtual bool boxesDeactivate() const { return true; }

    // What screen readers take the window for: every window but the main
    // one is a dialog over it.
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Dialog; }

    UiService &ui() const { return m_ui; }

    // Closes the window through the UiService (does nothing when not shown).
    void closeForm();

protected:
    // Title bar with the close box only.
    void useCloseBoxOnly();
    // Title bar without any button; the window closes only from code.
    void useNoTitleButtons();
    void setUserClosable(bool closable) { m_userClosable = closable; }
    // Enter presses this button wherever the focus is in the window, unless
    // the focus is on another button; the button has the focus, visibly,
    // each time the window comes up.
    void setDefaultButton(QPushButton *button);
    // Escape closes the window exactly as its close box does.
    void closeOnEscape() { m_closesOnEscape = true; }

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UiService &m_ui;
    bool m_userClosable = true;
    bool m_closesOnEscape = false;
    QPointer<QPushButton> m_defaultButton;
};
