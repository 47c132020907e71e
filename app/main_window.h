#pragma once

#include "app/form.h"
#include "app/port_box.h"
#include "link/link_controller.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "sheet/settings_sheet.h"

#include <memory>

class QComboBox;
class SheetPrinter;
class QLabel;
class QTimer;
class QToolButton;
class SerialPort;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm10;
class TForm11;
class TForm12;
class TForm13;
class DeviceFinder;

// The main window. It owns the state of the whole run: the settings image,
// the decoded settings, the port and the link controller, the settle delay
// and the flags the editors share. Every other window reaches that state
// through it.
class TForm1 : public Form, public LinkView
{
    Q_OBJECT

public:
    TForm1(UiService &ui, std::unique_ptr<SerialPort> port, QWidget *parent = nullptr);
    ~TForm1() override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Window; }

    // Creates the other windows, hidden, in the tool's fixed order. Called
    // once, right after the main window itself.
    void createWindows();
    // Stops the three timers; tests then call the ticks themselves.
    void stopTimers();

    // ---- shared state ------------------------------------------------------
    DeviceImage deviceImage;
    DeviceSettings deviceSettings;
    QString portName;
    bool settled = false;
    int settleTicks = 0;
    bool indexCheckArmed = false;
    // Where the settings came from, for the settings sheet: the template
    // loaded last, or the device read last; None until either.
    SettingsSheet::Origin settingsOrigin;

    SerialPort &port() { return *m_port; }
    LinkController &link() { return *m_link; }

    void Start_Settle();
    void Stop_Settle();
    // Closes the port and ends the link, as a failed connect does; the
    // status line no longer tells of a link.
    void Stop_Link();

    // ---- windows -----------------------------------------------------------
    TForm2 *Form2 = nullptr;    // parameters
    TForm3 *Form3 = nullptr;    // alarm messages
    TForm4 *Form4 = nullptr;    // reading
    TForm5 *Form5 = nullptr;    // programming
    TForm6 *Form6 = nullptr;    // connecting
    TForm7 *Form7 = nullptr;    // cable diagram
    TForm8 *Form8 = nullptr;    // mounting diagram
    TForm10 *Form10 = nullptr;  // information
    TForm11 *Form11 = nullptr;  // link broken
    TForm12 *Form12 = nullptr;  // input masks
    TForm13 *Form13 = nullptr;  // finding the device
    DeviceFinder *Finder = nullptr;

    // ---- components ---------------------------------------------------------
    QLabel *Label5 = nullptr;           // status line
    PortBox *ComboBox1 = nullptr;       // port
    QToolButton *SpeedButton1 = nullptr;  // connect
    QToolButton *SpeedButton5 = nullptr;  // read
    QToolButton *SpeedButton6 = nullptr;  // define
    QToolButton *SpeedButton7 = nullptr;  // load template
    QToolButton *SpeedButton2 = nullptr;  // exit
    QToolButton *SpeedButton3 = nullptr;  // cable diagram
    QToolButton *SpeedButton8 = nullptr;  // mounting diagram
    QToolButton *SpeedButton4 = nullptr;  // information
    QTimer *Timer1 = nullptr;           // poll tick, 1000 ms
    QTimer *Timer2 = nullptr;           // watch tick, 300 ms
    QTimer *Timer3 = nullptr;           // settle tick, 50 ms
    static inline const QString OpenDialog1Filter = QStringLiteral("sbn|*.sbn");

    // ---- handlers ------------------------------------------------------------
    void FormCreate();
    void ComboBox1Change();
    void SpeedButton1Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    // The template load once its file is chosen (by the open dialog, or on
    // the command line as a file manager passes it): the same checks, boxes
    // and parameters window.
    void openTemplate(const QString &path);
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton8Click();
    void SpeedButton4Click();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();

    // The decoders, on the shared image and record.
    void odczytaj_uzytkownikow();
    void odczytaj_parametry();
    void odczytaj_komunikaty();
    void odczytaj_maski();

    // ---- LinkView ----------------------------------------------------------------
    void setStatus(const QString &text) override;
    void setConnectTexts(const QString &upper, const QString &lower) override;
    void setConnectBar(int value) override;
    void showConnectWindow() override;
    void closeConnectWindow() override;
    void setReadText(const QString &text) override;
    void setReadBar(int value) override;
    void showReadWindow() override;
    void setWriteText(const QString &text) override;
    void setWriteBar(int value) override;
    void showWriteWindow() override;
    void showLinkBroken(std::function<void()> afterClosed) override;
    void errorBox(const QString &text) override;
    void restartPollTimer() override;
    // Keeps a backup of every complete read.
    void readCompleted() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();

    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<LinkController> m_link;
    SheetPrinter *m_sheetPrinter = nullptr;
};
