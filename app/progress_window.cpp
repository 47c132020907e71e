/*
 * Builds the three progress windows on one layout: a wrapped, centred text line, a bar running
 * from 0 to the given maximum, and a centred OK button, stacked vertically at a fixed size. OK
 * closes the window through closeForm; TForm4 then runs the continuation it was given. TForm6 adds
 * a second text line between the first and the bar.
 */
#include "app/progress_window.h"

#include "app/ui_service.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *textLine(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setMinimumWidth(460);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton *okButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("OK"), parent);
    button->setObjectName(QStringLiteral("Button1"));
    button->setAccessibleName(QStringLiteral("OK"));
    return button;
}

} // namespace

ProgressWindow::ProgressWindow(UiService &ui, const QString &name, const QString &accessibleName,
                               int barMaximum, QWidget *parent)
    : Form(ui, parent)
{
    setObjectName(name);
    useCloseBoxOnly();
    // These windows have no caption. An empty title would not do: the window
    // system puts the program's name there instead, so the caption is a blank.
    // Screen readers, which would read that blank, get the window's name.
    setWindowTitle(QStringLiteral(" "));
    setAccessibleName(accessibleName);
    Label1 = textLine(this, QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, barMaximum);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("Postęp"));
    Button1 = okButton(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    // SetFixedSize makes the window take its layout's size hint and follow it as the text changes,
    // so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setDefaultButton(Button1);
    closeOnEscape();

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void ProgressWindow::Button1Click()
{
    closeForm();
}

TForm4::TForm4(UiService &ui, std::function<void()> onOk, QWidget *parent)
    : ProgressWindow(ui, QStringLiteral("Form4"), QStringLiteral("Odczyt ustawień urządzenia"), 100,
                     parent)
    , m_onOk(std::move(onOk))
{
}

void TForm4::Button1Click()
{
    // closeForm runs before the continuation, so anything the continuation shows comes up after
    // this window has closed; an empty continuation is skipped.
    closeForm();
    if (m_onOk)
        m_onOk();
}

TForm5::TForm5(UiService &ui, QWidget *parent)
    : ProgressWindow(ui, QStringLiteral("Form5"), QStringLiteral("Programowanie urządzenia"), 100,
                     parent)
{
}

TForm6::TForm6(UiService &ui, QWidget *parent)
    : ProgressWindow(ui, QStringLiteral("Form6"),
                     QStringLiteral("Nawiązywanie połączenia z urządzeniem"), 150, parent)
{
    Label2 = textLine(this, QStringLiteral("Label2"));
    // Index 1 puts the second line after Label1 and before the bar, because the base constructor
    // added Label1, the bar and the button in that order.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, Label2);
}
