#pragma once

#include "app/form.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The reading (TForm4), programming (TForm5) and connecting (TForm6)
// windows: text, a bar and an OK button. The link controller sets the text
// and the bar; the window itself only closes. An operation goes on after its
// window closes.
class ProgressWindow : public Form
{
    Q_OBJECT

public:
    // accessibleName says what the window shows: its title bar says nothing.
    ProgressWindow(UiService &ui, const QString &name, const QString &accessibleName,
                   int barMaximum, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Button1 = nullptr;

    virtual void Button1Click();
};

// Reading window: its OK leads on to the parameters window after a good read.
class TForm4 : public ProgressWindow
{
    Q_OBJECT

public:
    explicit TForm4(UiService &ui, std::function<void()> onOk, QWidget *parent = nullptr);
    void Button1Click() override;

private:
    std::function<void()> m_onOk;
};

// Programming window.
class TForm5 : public ProgressWindow
{
    Q_OBJECT

public:
    explicit TForm5(UiService &ui, QWidget *parent = nullptr);
};

// Connecting window: a second line of text and a bar of 0..150.
class TForm6 : public ProgressWindow
{
    Q_OBJECT

public:
    explicit TForm6(UiService &ui, QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
};
