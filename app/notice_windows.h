#pragma once

#include "app/form.h"

#include <QImage>

class QLabel;
class QPushButton;

// A window showing one picture, scaled down to fit with its proportions
// kept and never scaled up. The picture is decoded when the window is first
// shown, not when it is created: the tool starts without paying for two
// large pictures that most runs never look at.
class PictureWindow : public Form
{
    Q_OBJECT

public:
    PictureWindow(UiService &ui, const QString &name, const QString &title,
                  const QString &resource, QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    // Decodes the picture first if that has not happened yet.
    const QImage &picture() const;
    bool pictureDecoded() const { return m_decoded; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();

    QString m_resource;
    mutable QImage m_picture;
    mutable bool m_decoded = false;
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
