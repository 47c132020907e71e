#pragma once

#include "app/form.h"

#include <QImage>

class QLabel;
class QPushButton;

// A window showing one picture, scaled down to fit with its proportions
// kept and never scaled up.
class PictureWindow : public Form
{
    Q_OBJECT

public:
    PictureWindow(UiService &ui, const QString &name, const QString &title,
                  const QString &resource, QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    const QImage &picture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();

    QImage m_picture;
};

// Cable diagram window.
class TForm7 : public PictureWindow
{
    Q_OBJECT

public:
    explicit TForm7(UiService &ui, QWidget *parent = nullptr);
};

// Mounting diagram window.
class TForm8 : public PictureWindow
{
    Q_OBJECT

public:
    explicit TForm8(UiService &ui, QWidget *parent = nullptr);
};

// Information window: the product and its maker.
class TForm10 : public Form
{
    Q_OBJECT

public:
    explicit TForm10(UiService &ui, QWidget *parent = nullptr);
    QStringList lines() const;

private:
    QList<QLabel *> m_lines;
};

// Link-broken window: no title bar buttons; only its OK closes it.
class TForm11 : public Form
{
    Q_OBJECT

public:
    TForm11(UiService &ui, std::function<void()> onOk, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr;

    void Button1Click();

private:
    std::function<void()> m_onOk;
};
