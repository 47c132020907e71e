/*
 * Builds the main window: a status line, a port box and eight picture buttons with their captions.
 * It creates the other windows, forwards the three timer ticks to the LinkController, and
 * implements the LinkView calls the controller makes. The constructor wires the timers, builds the
 * layout and runs FormCreate. createWindows must run next, because the LinkView methods and the
 * button handlers reach Form2 to Form13, which are null until it does. Button handlers either
 * start link work through m_link or show a window modally through the UiService. The LinkView
 * methods route the controller's texts and bars into the progress windows. deviceImage,
 * deviceSettings, portName and the settle flags are public state that the other windows share.
 */
#include "app/main_window.h"

#include "app/device_finder.h"
#include "app/feedback_text.h"
#include "app/find_window.h"
#include "app/notice_windows.h"
#include "app/picture_button.h"
#include "app/port_box.h"
#include "app/progress_window.h"
#include "app/sheet_printer.h"
#include "app/ui_service.h"
#include "editors/mask_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "link/open_failure_text.h"
#include "link/serial_port.h"
#include "settings/backup_store.h"
#include "settings/decoding.h"
#include "settings/template_file.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The pictures live in the static window library, whose resource object the
// linker would otherwise drop.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Shown at start, and again whenever a failed connect or Stop_Link ends a link that the status
// line still tells of.
const QString StartupStatus = QStringLiteral(
    "Wybierz port komputera, wyłącz i włącz urządzenie i naciśnij przycisk \"Nawiąż połączenie\"");
// Put on the status line once the OK of Form11 has closed the windows and dropped the link.
const QString LinkBrokenStatus = QStringLiteral(
    "Nastąpiło zerwanie komunikacji z programem.Wyłącz i włącz urządzenie, wybierz port a "
    "następnie nasiśnij przycisk \"Nawiąż połączenie\"");
// Error box text for a template file that loadTemplate rejects.
const QString FileReadError = QStringLiteral("Odczyt pliku nie może być przeprowadzony");

// Makes a non-wrapping caption with a fixed object name and hands it, with the button it belongs
// to, to captionButton.
QLabel *captionLabel(const QString &text, const char *name, QToolButton *button, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(false);
    captionButton(label, button);
    return label;
}

} // namespace

// The member order matters here. m_port is moved in before m_link dereferences it. deviceImage and
// deviceSettings are declared earlier in the class, so they exist when the controller takes
// references to them and to this window as its LinkView.
TForm1::TForm1(UiService &ui, std::unique_ptr<SerialPort> port, QWidget *parent)
    : Form(ui, parent)
    , m_port(std::move(port))
    , m_link(std::make_unique<LinkController>(deviceImage, deviceSettings, *m_port, *this))
{
    // Registered before buildLayout, which creates the picture buttons.
    initResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("DOMOWY TELMIRA"));
    useCloseBoxOnly();
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);

    // Precise: a coarse timer may fire up to 5 % early, and after a block
    // write the device needs the rest of a full poll period to store the
    // block and acknowledge it. The time limits are counts of watch ticks.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(300);
    Timer2->setTimerType(Qt::PreciseTimer);
    // Timer3 is not started here; Start_Settle starts it and Timer3Timer stops it.
    Timer3 = new QTimer(this);
    Timer3->setInterval(50);
    Timer3->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);

    // FormCreate needs ComboBox1 from buildLayout. The poll and watch timers start only after
    // FormCreate has reset the link flags.
    buildLayout();
    FormCreate();
    Timer1->start();
    Timer2->start();
    ui.setMainWindow(this);
}

TForm1::~TForm1() = default;

void TForm1::buildLayout()
{
    Label5 = new QLabel(StartupStatus, this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    Label5->setMinimumHeight(48);
    Label5->setFrameShape(QFrame::Box);
    Label5->setMargin(4);
    // Named by its text, so that a screen reader reads the link's state.
    Label5->setAccessibleDescription(QStringLiteral("Stan połączenia"));

    // NoInsert keeps typed text out of the item list, so ComboBox1Change can map the port from the
    // index alone.
    ComboBox1 = new PortBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setAccessibleName(QStringLiteral("Port komputera"));
    // An editable box puts the focus in its line edit, so the line edit carries the same
    // accessible name.
    ComboBox1->lineEdit()->setAccessibleName(QStringLiteral("Port komputera"));

    const QString connectCaption = QStringLiteral("Nawiąż połączenie ");
    SpeedButton1 = makePictureButton(QStringLiteral("icon_connect"), connectCaption, this);
    SpeedButton5 = makePictureButton(QStringLiteral("icon_read"),
                                     QStringLiteral("Odczyt ustawień z ukladu"), this);
    SpeedButton6 = makePictureButton(QStringLiteral("icon_define"),
                                     QStringLiteral("Definicja ustawień i programowanie ukladu"), this);
    SpeedButton7 = makePictureButton(QStringLiteral("icon_open"),
                                     QStringLiteral("Odczyt szablonu ustawień z dysku"), this);
    SpeedButton2 = makePictureButton(QStringLiteral("icon_exit"), QStringLiteral("WYJŚCIE"), this);
    SpeedButton3 = makePictureButton(QStringLiteral("icon_cable"),
                                     QStringLiteral("Schemat podłączenia kabla do programowania urządzenia"),
                                     this);
    SpeedButton8 = makePictureButton(QStringLiteral("icon_mounting"),
                                     QStringLiteral("Schemat montażowy"), this);
    SpeedButton4 = makePictureButton(QStringLiteral("icon_info"),
                                     QStringLiteral("Informacja o systemie i firmie"), this);

    // Object names match the field names, so a lookup by name finds each button.
    const std::pair<QToolButton *, const char *> names[] = {
        {SpeedButton1, "SpeedButton1"}, {SpeedButton5, "SpeedButton5"},
        {SpeedButton6, "SpeedButton6"}, {SpeedButton7, "SpeedButton7"},
        {SpeedButton2, "SpeedButton2"}, {SpeedButton3, "SpeedButton3"},
        {SpeedButton8, "SpeedButton8"}, {SpeedButton4, "SpeedButton4"},
    };
    for (const auto &[button, name] : names)
        button->setObjectName(QLatin1String(name));

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->addWidget(frame);
    // SetFixedSize fixes the window to its layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(Label5);

    auto *portRow = new QHBoxLayout;
    portRow->addWidget(ComboBox1);
    portRow->addWidget(SpeedButton1);
    // The connect caption reuses the button's text, trailing space included.
    portRow->addWidget(captionLabel(connectCaption, "Label3", SpeedButton1, frame));
    portRow->addStretch();
    layout->addLayout(portRow);

    auto *line = new QFrame(frame);
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(1);
    layout->addWidget(line);

    // Two columns, each a block of its own: Tab goes down the actions on the
    // left before it crosses the divider to the help on the right.
    auto makeColumn = [frame]() {
        auto *column = new QWidget(frame);
        auto *grid = new QGridLayout(column);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(10);
        // Only the caption column stretches, so the buttons keep their own width.
        grid->setColumnStretch(1, 1);
        return std::pair{column, grid};
    };
    const auto [leftColumn, leftGrid] = makeColumn();
    const auto [rightColumn, rightGrid] = makeColumn();
    auto place = [](QGridLayout *grid, QToolButton *button, QWidget *caption, int row) {
        grid->addWidget(button, row, 0);
        grid->addWidget(caption, row, 1);
    };
    place(leftGrid, SpeedButton5, captionLabel(QStringLiteral("Odczyt ustawień z ukladu"), "Label4", SpeedButton5, frame), 0);
    place(leftGrid, SpeedButton6,
          captionLabel(QStringLiteral("Definicja ustawień i programowanie ukladu"), "Label1", SpeedButton6, frame), 1);
    place(leftGrid, SpeedButton7,
          captionLabel(QStringLiteral("Odczyt szablonu ustawień z dysku"), "Label6", SpeedButton7, frame), 2);
    place(leftGrid, SpeedButton2, captionLabel(QStringLiteral("WYJŚCIE"), "Label7", SpeedButton2, frame), 3);
    // The cable caption is two stacked labels, both tied to SpeedButton3, centred vertically by
    // the stretches on either side.
    auto *cableCaption = new QWidget(frame);
    auto *cableLines = new QVBoxLayout(cableCaption);
    cableLines->setContentsMargins(0, 0, 0, 0);
    cableLines->setSpacing(0);
    cableLines->addStretch();
    cableLines->addWidget(captionLabel(QStringLiteral("Schemat podłączenia kabla "), "Label8", SpeedButton3, cableCaption));
    cableLines->addWidget(captionLabel(QStringLiteral("do programowania urządzenia"), "Label9", SpeedButton3, cableCaption));
    cableLines->addStretch();
    place(rightGrid, SpeedButton3, cableCaption, 0);
    place(rightGrid, SpeedButton8, captionLabel(QStringLiteral("Schemat montażowy"), "Label10", SpeedButton8, frame), 1);
    place(rightGrid, SpeedButton4,
          captionLabel(QStringLiteral("Informacja o systemie i firmie"), "Label11", SpeedButton4, frame), 2);
    // The right column has three rows against the left's four; the stretch below them keeps them
    // at the top.
    rightGrid->setRowStretch(3, 1);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(10);
    columns->addWidget(leftColumn);
    auto *divider = new QFrame(frame);
    divider->setFrameShape(QFrame::VLine);
    columns->addWidget(divider);
    columns->addWidget(rightColumn);
    layout->addLayout(columns);

    // currentIndexChanged fires only when the chosen item changes, so text that is merely typed
    // does not change portName.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox1Change);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm1::SpeedButton7Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm1::SpeedButton8Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
}

void TForm1::createWindows()
{
    UiService &service = ui();
    Form2 = new TForm2(*this);
    Form3 = new TForm3(*this);
    // After Form4, a good read opens Form2; a failed read only drops the connected flag.
    Form4 = new TForm4(service, [this] {
        if (!m_link->readFailed)
            ui().showModal(Form2);
        else
            m_link->connected = false;
    });
    Form5 = new TForm5(service);
    Form6 = new TForm6(service);
    Form7 = new TForm7(service);
    Form8 = new TForm8(service);
    Form10 = new TForm10(service);
    // This is the OK of the link-broken window. It closes Form11 and the windows Form2 to Form7,
    // drops the link and resets the status line.
    Form11 = new TForm11(service, [this] {
        // The watch tick that showed this window goes on only when all of
        // this is done.
        const std::function<void()> resumeWatchTick = ui().takeAfterClosed(Form11);
        // Form11 comes first in the list, followed by every window the link work can have open
        // over it.
        Form *const closing[] = {Form11, Form2, Form3, Form4, Form5, Form6, Form7};
        for (Form *window : closing)
            ui().closeWindow(window);
        m_link->connected = false;
        setStatus(LinkBrokenStatus);
        // The action may be empty when Form11 was shown without one.
        if (resumeWatchTick)
            resumeWatchTick();
    });
    Form12 = new TForm12(*this);
    Form13 = new TForm13(service);
    // Passing the window's own flags keeps each one a separate top-level window; setParent alone
    // would reset the flags and turn it into a child widget.
    for (Form *window : std::initializer_list<Form *>{Form2, Form3, Form4, Form5, Form6, Form7,
                                                       Form8, Form10, Form11, Form12, Form13})
        window->setParent(this, window->windowFlags());
    // The finder needs Form13, so it is made after it; the port box's find request starts it.
    Finder = new DeviceFinder(*this, *Form13);
    connect(static_cast<PortBox *>(ComboBox1), &PortBox::findRequested, Finder, &DeviceFinder::start);
    // Ctrl+P prints the settings sheet from the main window and the
    // parameters and messages windows.
    m_sheetPrinter = new SheetPrinter(*this);
}

void TForm1::stopTimers()
{
    // A caller that stopped the timers then drives Timer1Timer, Timer2Timer and Timer3Timer by
    // hand.
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
}

// Resets every link and settle flag to its idle value. It then runs the decoders on a blank image
// and selects the first port.
void TForm1::FormCreate()
{
    LinkController &link = *m_link;
    link.connected = false;
    link.watchdogArmed = false;
    link.readPending = false;
    link.programming = false;
    link.writePending = false;
    link.watchdogTicks = 0;
    settled = false;
    indexCheckArmed = false;
    Timer3->stop();

    // Filled with layout::Blank so the decoders read a defined image before any read or template
    // load.
    deviceImage.fill(layout::Blank);

    odczytaj_parametry();
    odczytaj_maski();
    odczytaj_uzytkownikow();
    odczytaj_maski();

    // Index 0 maps to COM1 in ComboBox1Change; portName is also set directly, so it holds COM1
    // even when the index was already 0 and no change fired.
    ComboBox1->setCurrentIndex(0);
    portName = QStringLiteral("COM1");
}

void TForm1::ComboBox1Change()
{
    // Only choosing an item changes the port; the box turns a typed name
    // into the choice of its item, or puts the text back.
    const int index = ComboBox1->currentIndex();
    // Indexes 0 to 15 map to COM1 to COM16; for example, index 4 gives "COM5". Any other index
    // asks the box for its name, and an empty answer keeps the previous portName.
    if (index >= 0 && index < 16)
        portName = QStringLiteral("COM%1").arg(index + 1);
    else if (const QString other = ComboBox1->portAt(index); !other.isEmpty())
        portName = other;
}

void TForm1::SpeedButton1Click()
{
    // The box shows the port that is opened, whatever was typed into it.
    ComboBox1->acceptTypedName();
    // A true result means the connect started; nothing more is needed here.
    if (m_link->Start_Connect(portName))
        return;
    // The box names no reason; the terminal the tool was started from gets
    // the one the system gave.
    const SerialPort::OpenFailure failure = m_port->openFailure();
    // A false result without an open failure prints nothing.
    if (failure.kind != SerialPort::OpenFailure::Kind::None)
        qWarning().noquote() << QStringLiteral("telmira: %1").arg(openFailureText(portName, failure));
    // The failed open closed the port that was open: a link, or an attempt
    // at one, that the status line still tells of is gone.
    if (LinkController::statusClaimsLink(Label5->text()))
        setStatus(StartupStatus);
}

void TForm1::SpeedButton5Click()
{
    m_link->Start_Read();
}

void TForm1::SpeedButton6Click()
{
    ui().showModal(Form2);
}

void TForm1::SpeedButton7Click()
{
    // An empty path means the dialog was cancelled.
    const QString path = ui().openFileName(OpenDialog1Filter);
    if (path.isEmpty())
        return;
    openTemplate(path);
}

void TForm1::openTemplate(const QString &path)
{
    // On a failed load, no decoder runs and settingsOrigin is left unchanged.
    if (!loadTemplate(path, deviceImage)) {
        ui().errorBox(FileReadError);
        return;
    }
    // The decoders run in this order, and all four run, since a template replaces the whole image.
    odczytaj_parametry();
    odczytaj_uzytkownikow();
    odczytaj_komunikaty();
    odczytaj_maski();
    // A template records only its file name; the time stays empty, unlike a device read.
    settingsOrigin = {SettingsSheet::Origin::TemplateFile, QFileInfo(path).fileName(), {}};
    ui().showModal(Form2);
}

void TForm1::SpeedButton2Click()
{
    ui().exitProgram();
}

void TForm1::SpeedButton3Click()
{
    ui().showModal(Form7);
}

void TForm1::SpeedButton8Click()
{
    ui().showModal(Form8);
}

void TForm1::SpeedButton4Click()
{
    ui().showModal(Form10);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Accepted and routed to exitProgram, so the close box ends the program as the exit button
    // does.
    event->accept();
    ui().exitProgram();
}

void TForm1::Timer1Timer()
{
    m_link->Timer1Timer();
}

void TForm1::Timer2Timer()
{
    m_link->Timer2Timer();
}

// Clears settled and restarts the count. Timer3Timer sets settled on its third tick, about 150 ms
// later at 50 ms a tick.
void TForm1::Start_Settle()
{
    settled = false;
    settleTicks = 0;
    Timer3->start();
}

// Stopping leaves settled as it was; a settle that is cut short stays false.
void TForm1::Stop_Settle()
{
    Timer3->stop();
}

// Clears the connect flags along with the port, so the next watch or poll tick treats the link as
// gone.
void TForm1::Stop_Link()
{
    m_port->close();
    m_link->connected = false;
    m_link->connecting = false;
    m_link->watchdogArmed = false;
    m_link->closeConnectPending = false;
    // The status is reset only when statusClaimsLink accepts the current text, so another message
    // stays on screen.
    if (LinkController::statusClaimsLink(Label5->text()))
        setStatus(StartupStatus);
}

void TForm1::Timer3Timer()
{
    // Starting from 0, the ticks go to 1, then 2, and the tick that finds 2 sets settled and stops
    // Timer3.
    if (settleTicks >= 2) {
        settleTicks = 0;
        settled = true;
        Timer3->stop();
    } else {
        ++settleTicks;
    }
}

// Each one calls the free function of the same name on the shared image and settings.
void TForm1::odczytaj_uzytkownikow() { ::odczytaj_uzytkownikow(deviceImage, deviceSettings); }
void TForm1::odczytaj_parametry() { ::odczytaj_parametry(deviceImage, deviceSettings); }
void TForm1::odczytaj_komunikaty() { ::odczytaj_komunikaty(deviceImage, deviceSettings); }
void TForm1::odczytaj_maski() { ::odczytaj_maski(deviceImage, deviceSettings); }

// ---- LinkView -----------------------------------------------------------------

void TForm1::setStatus(const QString &text)
{
    setFeedbackText(Label5, text);
}

void TForm1::setConnectTexts(const QString &upper, const QString &lower)
{
    // Writes into Form6, so createWindows must have run.
    setFeedbackText(Form6->Label1, upper);
    setFeedbackText(Form6->Label2, lower);
}

void TForm1::setConnectBar(int value)
{
    Form6->ProgressBar1->setValue(value);
}

void TForm1::showConnectWindow()
{
    ui().showModal(Form6);
}

void TForm1::closeConnectWindow()
{
    ui().closeWindow(Form6);
}

void TForm1::setReadText(const QString &text)
{
    setFeedbackText(Form4->Label1, text);
}

void TForm1::setReadBar(int value)
{
    Form4->ProgressBar1->setValue(value);
}

void TForm1::showReadWindow()
{
    ui().showModal(Form4);
}

void TForm1::setWriteText(const QString &text)
{
    setFeedbackText(Form5->Label1, text);
}

void TForm1::setWriteBar(int value)
{
    Form5->ProgressBar1->setValue(value);
}

void TForm1::showWriteWindow()
{
    ui().showModal(Form5);
}

void TForm1::showLinkBroken(std::function<void()> afterClosed)
{
    // The action passed here is what the OK of Form11 takes back through takeAfterClosed and runs
    // last.
    ui().showModal(Form11, std::move(afterClosed));
}

void TForm1::errorBox(const QString &text)
{
    ui().errorBox(text);
}

void TForm1::readCompleted()
{
    // A device read records the port and the moment of the read for the settings sheet.
    settingsOrigin = {SettingsSheet::Origin::Device, portName, QDateTime::currentDateTime()};
    // Nothing of this reaches the windows: a backup that fails must not
    // disturb the read.
    const QStringList warnings = BackupStore().save(deviceImage).warnings();
    for (const QString &warning : warnings)
        qWarning().noquote() << QStringLiteral("telmira: %1").arg(warning);
}

void TForm1::restartPollTimer()
{
    // Starting an active QTimer restarts its interval from now. A stopped poll timer stays
    // stopped.
    if (Timer1->isActive())
        Timer1->start();
}
