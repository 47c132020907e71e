/*
 * Provides the picture windows, the information window and the link-broken window. PictureWindow
 * shows one resource image in a label. It takes its starting size from the image header, bounded
 * to the screen, decodes the image on first use and rescales it on every show and resize. TForm7
 * and TForm8 differ only in name, title and resource. TForm10 stacks centred, selectable text
 * lines. TForm11 shows a fixed message whose OK runs the callback its creator gave it.
 */
#include "app/notice_windows.h"

#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

PictureWindow::PictureWindow(UiService &ui, const QString &name, const QString &title,
                             const QString &resource, QWidget *parent)
    : Form(ui, parent)
    , m_resource(resource)
{
    setObjectName(name);
    setWindowTitle(title);
    useCloseBoxOnly();
    closeOnEscape();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(160, 120);
    Image1->setAccessibleName(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);

    // Start at the picture's own size where the screen allows it; the
    // reader takes the size from the file's header without decoding it.
    QSize start = QImageReader(m_resource).size();
    if (const QScreen *screen = this->screen()) {
        // For example, a 1920×1080 available area gives room for 1728×972. A 2400×1600 picture
        // then starts at 1728×972, because each side is bounded on its own; rescale keeps the
        // aspect ratio.
        const QSize room = screen->availableSize() * 9 / 10;
        start = start.boundedTo(room);
    }
    resize(start);
}

// Decodes once, on the first call. m_decoded is set even when the load yields a null image, so the
// load is not retried.
const QImage &PictureWindow::picture() const
{
    if (!m_decoded) {
        m_picture = QImage(m_resource);
        m_decoded = true;
    }
    return m_picture;
}

void PictureWindow::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    rescale();
}

void PictureWindow::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    rescale();
}

void PictureWindow::rescale()
{
    // A hidden window shows nothing; its first showing scales the picture.
    if (!isVisible() || picture().isNull())
        return;
    const QSize area = Image1->size();
    // A picture that fits is shown at its own size and never enlarged. A larger one is scaled down
    // with its ratio kept; for example, 800×600 into a 400×400 area becomes 400×300.
    if (m_picture.width() <= area.width() && m_picture.height() <= area.height()) {
        Image1->setPixmap(QPixmap::fromImage(m_picture));
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(
        m_picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

TForm7::TForm7(UiService &ui, QWidget *parent)
    : PictureWindow(ui, QStringLiteral("Form7"),
                    QStringLiteral("DOMOWY TELMIRA PODŁĄCZENIE DO KOMPUTERA"),
                    QStringLiteral(":/pictures/cable.jpg"), parent)
{
}

TForm8::TForm8(UiService &ui, QWidget *parent)
    : PictureWindow(ui, QStringLiteral("Form8"),
                    QStringLiteral("DOMOWY TELMIRA SCHEMAT MONTAŻOWY"),
                    QStringLiteral(":/pictures/mounting.jpg"), parent)
{
}

TForm10::TForm10(UiService &ui, QWidget *parent)
    : Form(ui, parent)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("INFORMACJE O SYSTEMIE  I FIRMIE"));
    useCloseBoxOnly();
    closeOnEscape();
    // The maker's lines are placeholders of a fictional company.
    const QStringList texts = {
        QStringLiteral("Domowy Telmira Koravel Q7"),
        QStringLiteral("Wersja 2.1  Aplikacja bezpłatna"),
        QString(),
        QStringLiteral("Przykładowa Firma Elektroniczna Sp. z o.o."),
        QStringLiteral("ul. Przykładowa 1, 00-000 Przykładowo"),
        QStringLiteral("tel. +48 000 000 000, +48 000 000 001"),
        QStringLiteral("www.example.com"),
        QStringLiteral("biuro@example.com"),
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    for (const QString &text : texts) {
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
        m_lines.append(label);
    }
    // Only the first line, the product name, is bold and larger.
    m_lines.at(0)->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Returns the texts in display order, the empty third line included.
QStringList TForm10::lines() const
{
    QStringList texts;
    for (const QLabel *label : m_lines)
        texts.append(label->text());
    return texts;
}

TForm11::TForm11(UiService &ui, std::function<void()> onOk, QWidget *parent)
    : Form(ui, parent)
    , m_onOk(std::move(onOk))
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("DOMOWY TELMIRA"));
    useNoTitleButtons();
    Label1 = new QLabel(QStringLiteral("Nastąpiło zerwanie komunikacji z  programem  "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("OK"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->addWidget(Label1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Escape does not close it: only its OK takes the user back to a
    // consistent state. Enter presses that OK.
    setDefaultButton(Button1);
    // OK does not close the window itself; the callback given to the constructor decides what
    // happens.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm11::Button1Click()
{
    if (m_onOk)
        m_onOk();
}
