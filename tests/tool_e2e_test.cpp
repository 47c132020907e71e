// The whole tool as a new user meets it: the main window with its timers at
// their real periods, the real serial port, and telmira-sim on a
// pseudo-terminal registered as a COM port. Connect, read, edit in the three
// editor windows, write back, save a template, then start the tool afresh
// and load that template.

#include "app/main_window.h"
#include "app/progress_window.h"
#include "app/ui_service.h"
#include "editors/mask_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "editors/radio_group.h"
#include "link/port_names.h"
#include "link/qt_serial_port.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "support/simulator_process.h"
#include "settings/backup_store.h"
#include "settings/image_layout.h"
#include "settings/template_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const QString ConnectedStatus = QStringLiteral("Połączenie z urządzeniem nawiązane");
const QString ReadDone = QStringLiteral("Ustawienia zostały pobrane");
const QString WriteDone = QStringLiteral("Programowanie urządzenia zakończono pomyślnie");
const QString SaveDone = QStringLiteral("Operacja zapisu do pliku przeprowadzona pomyślnie");

// The hello comes once a second; the connecting window goes 2.1 s after it.
constexpr int ConnectWaitMs = 5000;
constexpr int CloseConnectWaitMs = 4000;
// Comfortably past the 15.3 s the tool itself allows a read or a write.
constexpr int TransferWaitMs = 20000;

// What the user types and ticks.
const QString User3Number = QStringLiteral("48700111222");
const QString Output2Seconds = QStringLiteral("45");
const QString NewHeader = QStringLiteral("Dom Kowalskich: ");
const QString NewAlarm3 = QStringLiteral("Alarm - drzwi tarasowe");
constexpr int Wej7 = 6;   // input mask box CheckBox27

// One line per field, so that a mismatch shows which field differs.
QString describe(const DeviceSettings &s)
{
    QStringList lines;
    auto text = [](const QByteArray &t) {
        return QString::fromLatin1(t.toHex(' ')) + QStringLiteral(" \"") + QString::fromLatin1(t) + '"';
    };
    auto add = [&lines](const char *name, const QString &value) {
        lines.append(QLatin1String(name) + QStringLiteral(": ") + value);
    };
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    auto row = [](const DeviceSettings::MaskRow &r) {
        QString out;
        for (std::uint8_t v : r)
            out += QString::number(v) + ' ';
        return out;
    };
    add("smsCentreNumber", text(s.smsCentreNumber));
    for (int u = 1; u <= 4; ++u)
        add(qPrintable(QStringLiteral("userNumbers[%1]").arg(u)), text(s.userNumbers[u]));
    add("output1Permanent", flag(s.output1Permanent));
    add("output2Permanent", flag(s.output2Permanent));
    add("output1Auto", flag(s.output1Auto));
    add("output2Auto", flag(s.output2Auto));
    add("output1Seconds", text(s.output1Seconds));
    add("output2Seconds", text(s.output2Seconds));
    add("dailySmsLimit", text(s.dailySmsLimit));
    add("echoOn", flag(s.echoOn));
    add("inputMask", QString::number(s.inputMask, 16));
    add("balanceCheckCode", text(s.balanceCheckCode));
    add("balanceReportOn", flag(s.balanceReportOn));
    add("balanceBySmsOn", flag(s.balanceBySmsOn));
    add("balanceSmsInterval", text(s.balanceSmsInterval));
    add("balanceSmsIntervalValid", flag(s.balanceSmsIntervalValid));
    add("balanceByDaysOn", flag(s.balanceByDaysOn));
    add("balanceDayInterval", text(s.balanceDayInterval));
    add("balanceDayIntervalValid", flag(s.balanceDayIntervalValid));
    add("testMode", QString::number(s.testMode));
    add("testUserIndex", text(s.testUserIndex));
    add("messageHeader", text(s.messageHeader));
    for (int m = 1; m <= 13; ++m)
        add(qPrintable(QStringLiteral("alarmMessages[%1]").arg(m)), text(s.alarmMessages[m]));
    add("testMessage", text(s.testMessage));
    for (int u = 1; u <= 4; ++u) {
        add(qPrintable(QStringLiteral("smsMasks[%1]").arg(u)), row(s.smsMasks[u]));
        add(qPrintable(QStringLiteral("ringMasks[%1]").arg(u)), row(s.ringMasks[u]));
    }
    return lines.join('\n');
}

// The fields in which two records differ, each as "field: first | second".
QStringList differences(const DeviceSettings &first, const DeviceSettings &second)
{
    const QStringList a = describe(first).split('\n');
    const QStringList b = describe(second).split('\n');
    QStringList out;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i))
            out.append(a.at(i) + QStringLiteral(" | ") + b.at(i).section(QStringLiteral(": "), 1));
    return out;
}

// Fails naming every field that differs.
#define COMPARE_SETTINGS(actual, expected)                                                  \
    do {                                                                                   \
        const QStringList differing = differences(actual, expected);                       \
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char('\n'))));      \
    } while (false)

// Decodes a template into a record that starts as the tool's own does:
// decoded from the blank image at start-up. The spare mask entries, which no
// image carries, keep what that start-up gave them.
bool decodeFile(const QString &path, DeviceSettings &settings)
{
    DeviceImage image;
    settings = DeviceSettings();
    decodeAll(image, settings);
    if (!loadTemplate(path, image))
        return false;
    decodeAll(image, settings);
    return true;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Device = SimulatorProcess;

// The tool as started by the user: every window created, timers running.
struct Tool
{
    Tool()
    {
        ui.setAutomatic(true);
        // Named in the log, so that a failure further on shows where it began.
        ui.onBox = [](const UiService::Box &box) {
            if (box.kind == UiService::Box::Error)
                qWarning() << "error box:" << box.text;
        };
        main = std::make_unique<TForm1>(ui, makeSystemSerialPort());
        main->createWindows();
        main->show();
    }

    UiService ui;
    std::unique_ptr<TForm1> main;
};

} // namespace

class ToolEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readEditWriteSaveAndLoadAgain();
    void deviceAnsweringLateAndTwice();

private:
    QString m_simulator;
    QString m_sample;
    QTemporaryDir m_config;
    QTemporaryDir m_data;
};

void ToolEndToEndTest::initTestCase()
{
#ifndef Q_OS_UNIX
    QSKIP("the device simulator needs pseudo-terminals");
#endif
    m_simulator = qEnvironmentVariable("TELMIRA_SIM");
    if (m_simulator.isEmpty())
        QSKIP("TELMIRA_SIM does not name the device simulator");
    m_sample = qEnvironmentVariable("TELMIRA_SAMPLE");
    QVERIFY2(QFileInfo(m_sample).isFile(), "TELMIRA_SAMPLE must name the sample template");

    // Port links of this run only, never the user's own.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QCOMPARE(portLinkFolder(), m_config.path() + QStringLiteral("/telmira/ports"));

    // Backups of this run's reads, under the tool's own name.
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    QCoreApplication::setApplicationName(QStringLiteral("telmira"));
    QCOMPARE(BackupStore::defaultFolder(), m_data.path() + QStringLiteral("/telmira/backups"));
}

void ToolEndToEndTest::readEditWriteSaveAndLoadAgain()
{
    QElapsedTimer clock;
    clock.start();
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString devicePath = files.filePath("device.sbn");
    const QString minePath = files.filePath("mine.sbn");

    DeviceSettings sample;
    QVERIFY(decodeFile(m_sample, sample));

    // ---- 1. the device, on a port not yet taken -----------------------------
    int portNumber = 5;
    while (QFileInfo::exists(portLinkFolder() + QStringLiteral("/COM%1").arg(portNumber)))
        ++portNumber;
    const QString port = QStringLiteral("COM%1").arg(portNumber);
    Device device;
    QVERIFY2(device.start(m_simulator, port, {"--template", m_sample, "--save", devicePath}),
             "telmira-sim did not come up");
    QCOMPARE(systemPortName(port), device.link());

    auto tool = std::make_unique<Tool>();
    UiService &ui = tool->ui;
    TForm1 &w = *tool->main;

    // ---- 2. connect -----------------------------------------------------------
    w.ComboBox1->setCurrentIndex(portNumber - 1);
    QCOMPARE(w.portName, port);
    w.SpeedButton1->click();
    QVERIFY(ui.isShown(w.Form6));
    QVERIFY(w.Form6->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(w.Label5->text(), ConnectedStatus, ConnectWaitMs);
    QCOMPARE(w.Form6->Label1->text(), QStringLiteral("Polaczenie z urządzeniem nawiązane"));
    QTRY_VERIFY_WITH_TIMEOUT(!ui.isShown(w.Form6), CloseConnectWaitMs);
    QVERIFY(!w.Form6->isVisible());
    QVERIFY(w.link().connected);
    qInfo("connected and connecting window closed after %lld ms", clock.elapsed());

    // ---- 3. read ----------------------------------------------------------------
    w.SpeedButton5->click();
    QVERIFY(ui.isShown(w.Form4));
    QTRY_COMPARE_WITH_TIMEOUT(w.Form4->Label1->text(), ReadDone, TransferWaitMs);
    QCOMPARE(w.Form4->ProgressBar1->value(), w.Form4->ProgressBar1->maximum());
    COMPARE_SETTINGS(w.deviceSettings, sample);
    qInfo("read done after %lld ms", clock.elapsed());
    // The read is kept: the whole image, a template the load button opens.
    const QDir backups(BackupStore::defaultFolder());
    QCOMPARE(backups.entryList(QDir::Files).size(), 1);
    const QString firstBackup = backups.filePath(backups.entryList(QDir::Files).constFirst());
    QCOMPARE(fileBytes(firstBackup),
             QByteArray(reinterpret_cast<const char *>(w.deviceImage.data()), int(layout::ImageSize)));
    w.Form4->Button1->click();
    QVERIFY(!ui.isShown(w.Form4));
    TForm2 &params = *w.Form2;
    QVERIFY(ui.isShown(&params));
    QCOMPARE(ui.activeForm(), &params);
    QCOMPARE(params.Edit7->text(), QString::fromLatin1(sample.smsCentreNumber));
    QCOMPARE(params.Edit8->text(), QStringLiteral("48601234567"));
    QCOMPARE(params.Edit9->text(), QStringLiteral("48509876543"));
    QVERIFY(params.Edit10->text().isEmpty());
    QCOMPARE(params.radiogroup6->itemIndex(), 2);   // PLUS
    QCOMPARE(params.RadioGroup4->itemIndex(), 0);   // output 1 automatic ...
    QCOMPARE(params.Edit5->text(), QStringLiteral("30"));   // ... for 30 s
    QCOMPARE(params.RadioGroup5->itemIndex(), 1);
    QVERIFY(params.inputBoxes[Wej7]->isChecked());
    QVERIFY(w.Form3->CheckBox1->isChecked());   // test SMS ...
    QCOMPARE(w.Form3->Edit11->text(), QStringLiteral("1"));   // ... to user 1

    // ---- 4. edit ------------------------------------------------------------------
    // The sample with what the user changes below.
    DeviceSettings expected = sample;
    expected.userNumbers[3] = User3Number.toLatin1();
    expected.inputMask = std::uint8_t(sample.inputMask & ~(0x80 >> Wej7));
    expected.output2Auto = true;
    expected.output2Seconds = Output2Seconds.toLatin1();
    expected.smsMasks[3][0] = 1;
    expected.ringMasks[1][0] = 0;
    expected.messageHeader = NewHeader.toLatin1();
    expected.alarmMessages[3] = NewAlarm3.toLatin1();
    // The field checks wake up once the window has settled.
    QTRY_VERIFY_WITH_TIMEOUT(w.settled, 1000);
    QTest::keyClicks(params.Edit10, User3Number);
    params.inputBoxes[Wej7]->click();
    params.RadioGroup5->button(0)->click();   // output 2 automatic: TAK
    QCOMPARE(params.RadioGroup3->itemIndex(), 1);
    QVERIFY(params.Edit12->isEnabled());
    QCOMPARE(params.Edit12->text(), QStringLiteral("30"));
    params.Edit12->selectAll();
    QTest::keyClicks(params.Edit12, Output2Seconds);
    QCOMPARE(params.Edit12->text(), Output2Seconds);

    // Masks: user 3 gets an SMS on wej1, user 1 no longer rings on wej1.
    params.SpeedButton4->click();
    TForm12 &masks = *w.Form12;
    QVERIFY(ui.isShown(&masks));
    QVERIFY(!masks.box(0, 3, 0)->isChecked());
    QVERIFY(masks.box(1, 1, 0)->isChecked());
    masks.box(0, 3, 0)->click();
    masks.box(1, 1, 0)->click();
    masks.SpeedButton1->click();
    QVERIFY(!ui.isShown(&masks));
    QCOMPARE(ui.activeForm(), &params);
    // Coming back refills the window from the settings: the edits stand.
    QCOMPARE(params.Edit10->text(), User3Number);
    QVERIFY(!params.inputBoxes[Wej7]->isChecked());
    QCOMPARE(params.RadioGroup5->itemIndex(), 0);
    QCOMPARE(params.Edit12->text(), Output2Seconds);

    params.SpeedButton1->click();
    TForm3 &messages = *w.Form3;
    QVERIFY(ui.isShown(&messages));
    QCOMPARE(ui.activeForm(), &messages);
    QCOMPARE(messages.Edit1->text(), QStringLiteral("DOM: "));
    QCOMPARE(messages.Edit4->text(), QStringLiteral("Alarm - drzwi wejsciowe"));
    messages.Edit1->selectAll();
    QTest::keyClicks(messages.Edit1, NewHeader);
    messages.clearButtons[3]->click();
    QTest::keyClicks(messages.Edit4, NewAlarm3);
    QCOMPARE(messages.Edit1->text(), NewHeader);
    QCOMPARE(messages.Edit4->text(), NewAlarm3);
    QCOMPARE(ui.boxTexts(), QStringList());

    messages.SpeedButton4->click();
    QVERIFY(ui.isShown(w.Form5));
    QTRY_COMPARE_WITH_TIMEOUT(w.Form5->Label1->text(), WriteDone, TransferWaitMs);
    QCOMPARE(ui.boxTexts(), QStringList());
    QVERIFY(!w.link().writePending && w.link().connected);
    qInfo("write done after %lld ms", clock.elapsed());
    w.Form5->Button1->click();
    QVERIFY(!ui.isShown(w.Form5));
    QCOMPARE(ui.activeForm(), &messages);

    // ---- 5. save a template ----------------------------------------------------
    ui.queueFileAnswer(minePath);
    messages.SpeedButton3->click();
    QCOMPARE(ui.boxTexts(), QStringList{SaveDone});
    QCOMPARE(ui.boxes().constFirst().kind, UiService::Box::Message);
    QCOMPARE(ui.fileFilters(), QStringList{TForm3::SaveDialog1Filter});
    QVERIFY(ui.isShown(&messages));

    // Back to the main window and read again: the device gives the edits back.
    messages.SpeedButton2->click();
    QCOMPARE(ui.activeForm(), &params);
    params.SpeedButton2->click();
    QCOMPARE(ui.activeForm(), &w);
    w.SpeedButton5->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.Form4->Label1->text(), ReadDone, TransferWaitMs);
    COMPARE_SETTINGS(w.deviceSettings, expected);
    // A second backup beside the first, which stays as it was.
    QCOMPARE(backups.entryList(QDir::Files).size(), 2);
    QCOMPARE(fileBytes(firstBackup).left(int(layout::LinkBytes)),
             fileBytes(m_sample).left(int(layout::LinkBytes)));
    w.Form4->Button1->click();
    QCOMPARE(ui.activeForm(), &params);
    QCOMPARE(params.Edit10->text(), User3Number);
    QCOMPARE(ui.boxTexts(), QStringList{SaveDone});
    qInfo("read back after %lld ms", clock.elapsed());

    // ---- 6. what the device now holds ------------------------------------------
    QVERIFY(device.stop());
    QVERIFY2(!QFileInfo(device.link()).isSymLink(), "the port link outlived the simulator");
    DeviceSettings onDevice;
    QVERIFY(decodeFile(devicePath, onDevice));
    COMPARE_SETTINGS(onDevice, expected);
    // The template holds the very bytes the device was given.
    const QByteArray mine = fileBytes(minePath);
    QCOMPARE(mine.size(), qsizetype(layout::ImageSize));
    QCOMPARE(mine.left(int(layout::LinkBytes)), fileBytes(devicePath).left(int(layout::LinkBytes)));

    // ---- 7. a new run of the tool loads the template ----------------------------
    Tool again;
    TForm1 &w2 = *again.main;
    again.ui.queueFileAnswer(minePath);
    w2.SpeedButton7->click();
    QCOMPARE(again.ui.fileFilters(), QStringList{TForm1::OpenDialog1Filter});
    TForm2 &params2 = *w2.Form2;
    QVERIFY(again.ui.isShown(&params2));
    COMPARE_SETTINGS(w2.deviceSettings, expected);
    COMPARE_SETTINGS(w2.deviceSettings, w.deviceSettings);
    QCOMPARE(params2.Edit8->text(), QStringLiteral("48601234567"));
    QCOMPARE(params2.Edit10->text(), User3Number);
    QVERIFY(!params2.inputBoxes[Wej7]->isChecked());
    QCOMPARE(params2.RadioGroup5->itemIndex(), 0);
    QCOMPARE(params2.Edit12->text(), Output2Seconds);
    QCOMPARE(params2.radiogroup6->itemIndex(), 2);
    params2.SpeedButton4->click();
    QVERIFY(again.ui.isShown(w2.Form12));
    QVERIFY(w2.Form12->box(0, 3, 0)->isChecked());
    QVERIFY(!w2.Form12->box(1, 1, 0)->isChecked());
    w2.Form12->SpeedButton1->click();
    params2.SpeedButton1->click();
    QVERIFY(again.ui.isShown(w2.Form3));
    QCOMPARE(w2.Form3->Edit1->text(), NewHeader);
    QCOMPARE(w2.Form3->Edit4->text(), NewAlarm3);
    QVERIFY(w2.Form3->CheckBox1->isChecked());
    QCOMPARE(w2.Form3->Edit11->text(), QStringLiteral("1"));
    QCOMPARE(again.ui.boxTexts(), QStringList());
    qInfo("whole run took %lld ms", clock.elapsed());
}

// A device that answers every request, each answer after the next poll: the
// request the tool repeats there is answered too, and that answer comes in
// while the next block is asked for. Each block still lands in its place.
void ToolEndToEndTest::deviceAnsweringLateAndTwice()
{
    int portNumber = 5;
    while (QFileInfo::exists(portLinkFolder() + QStringLiteral("/COM%1").arg(portNumber)))
        ++portNumber;
    const QString port = QStringLiteral("COM%1").arg(portNumber);
    Device device;
    QVERIFY2(device.start(m_simulator, port, {"--template", m_sample, "--late-all", "1500"}),
             "telmira-sim did not come up");

    Tool tool;
    TForm1 &w = *tool.main;
    w.ComboBox1->setCurrentIndex(portNumber - 1);
    w.SpeedButton1->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.Label5->text(), ConnectedStatus, ConnectWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!tool.ui.isShown(w.Form6), CloseConnectWaitMs);

    const QDir backups(BackupStore::defaultFolder());
    const QStringList backupsBefore = backups.entryList(QDir::Files);
    w.SpeedButton5->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.Form4->Label1->text(), ReadDone, TransferWaitMs);

    const QByteArray image(reinterpret_cast<const char *>(w.deviceImage.data()), int(layout::ImageSize));
    const QByteArray expected = fileBytes(m_sample).left(int(layout::LinkBytes))
                                + QByteArray(int(layout::ImageSize - layout::LinkBytes), char(0xFF));
    QCOMPARE(image, expected);
    DeviceSettings sample;
    QVERIFY(decodeFile(m_sample, sample));
    COMPARE_SETTINGS(w.deviceSettings, sample);

    QStringList added = backups.entryList(QDir::Files);
    for (const QString &name : backupsBefore)
        added.removeOne(name);
    QCOMPARE(added.size(), 1);
    QCOMPARE(fileBytes(backups.filePath(added.constFirst())), expected);
    // The device did answer the repeated request.
    QTRY_COMPARE_WITH_TIMEOUT(device.count("read request for block 1: reply"), 2, 2000);
}

QTEST_MAIN(ToolEndToEndTest)

#include "tool_e2e_test.moc"
