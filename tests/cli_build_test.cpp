// telmira-cli build and set as a script runs them: JSON or NAME=VALUE in, a
// template out, every refusal named with nothing written.

#include "settings/cp1250.h"
#include "settings/device_image.h"
#include "settings/encoding.h"
#include "settings/image_layout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace layout;
using namespace Qt::Literals::StringLiterals;

namespace {

// Exit statuses the tool is expected to return: BadArguments when the command line itself is
// malformed, BadFile when an input file or a value in it is refused, OutputNotWritten when the
// output path cannot be written.
constexpr int BadArguments = 2;
constexpr int BadFile = 3;
constexpr int OutputNotWritten = 8;

// Outcome of one run of the tool; status stays -1 when the process did not start, did not finish
// in time or crashed, so no comparison with 0 or a named status can pass by accident.
struct Run
{
    int status = -1;
    // Raw bytes, because build -o - writes a binary template to standard output, while standard
    // error is decoded as UTF-8 since its messages carry Polish letters.
    QByteArray out;
    QString err;
};

// Copies all DeviceImage::size() bytes of the image so it can be compared byte for byte with what
// the tool writes.
QByteArray bytesOf(const DeviceImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(DeviceImage::size()));
}

// Turns a UTF-8 literal into code page 1250 text, the encoding the image stores, so Polish letters
// reach the build as the windows would hold them.
Text cp(const char *utf8)
{
    return cp1250::fromUnicode(QString::fromUtf8(utf8));
}

// A template as the windows save it from a fresh start: the blank image, the
// build of the two windows' values, and the code's length the parameters
// window keeps beside the code when it is left.
QByteArray savedByTheWindows(const BuildInput &in, const DeviceSettings &masks = DeviceSettings())
{
    DeviceImage image;
    DeviceSettings settings = masks;
    // Masks with user 1's first two SMS entries both 0 are treated as not given, and users 1 to 4
    // then get every SMS and ring entry set to 1; mixedMasks gives user 1 entry 0 the value (1 +
    // 0) % 2 = 1, so its masks pass through unchanged.
    if (masks.smsMasks[1][0] == 0 && masks.smsMasks[1][1] == 0) {
        for (int u = 1; u <= 4; ++u) {
            settings.smsMasks[std::size_t(u)].fill(1);
            settings.ringMasks[std::size_t(u)].fill(1);
        }
    }
    // The code's length is cut to one byte and stored together with its check byte, length XOR
    // ChecksumSeed, before the build runs.
    const auto length = std::uint8_t(in.balanceCode.size());
    image.set(BalanceCodeLength, length);
    image.set(BalanceCodeLengthCheck, length ^ ChecksumSeed);
    const BuildOutcome outcome = zapisz_nastawy(in, image, settings);
    // A failed or ended build gives an empty array, which then fails roundTrip's size check
    // against ImageSize instead of going unnoticed.
    if (outcome.failed || outcome.ended())
        return QByteArray();
    return bytesOf(image);
}

BuildInput plainInput()
{
    // The smallest input the build accepts: an SMS centre, a daily limit of 20, echo on, every
    // input on and each slot holding its fall-back text; the balance code is left empty.
    BuildInput in;
    in.smsCentre = "48601000310";
    in.dailySmsLimit = "20";
    in.echo = true;
    in.inputs.fill(true);
    for (int slot = 0; slot < SlotCount; ++slot)
        in.slotTexts[std::size_t(slot)] = fallbackSlotText(slot);
    return in;
}

BuildInput polishInput()
{
    BuildInput in = plainInput();
    in.userNumbers = {"", "48509876543", "", "600100200", "48222333444"};
    in.echo = false;
    in.inputs = {true, false, true, false, false, true, false, true};
    in.output1AutoItem = 0;
    in.output1Seconds = "26";   // byte 122 is 0x1A
    in.output2PermanentItem = 0;
    in.dailySmsLimit = "150";
    in.balanceReportOn = true;
    in.balanceCode = cp("*100*ą#");
    in.smsCountOn = true;
    in.smsCount = "50";
    in.daysOn = true;
    in.days = "7";
    in.testSms = true;
    in.testIndex = "3";
    // The slot texts cover Polish capitals and small letters, an empty message and a test message
    // of 100 characters, one below the 101 that build refuses for an alarm message.
    in.slotTexts[HeaderSlot] = cp("Dom Łódź: ");
    in.slotTexts[1] = cp("Zażółć gęślą jaźń – piwnica");
    in.slotTexts[5] = cp("ŚĆŹŻŃĘĄÓŁ śćźżńęąół");
    in.slotTexts[13] = "";
    in.slotTexts[TestMessageSlot] = QByteArray(100, 'x');
    return in;
}

BuildInput clipInput()
{
    BuildInput in = plainInput();
    // Only the user at index 2 has a number, and the CLIP test goes to index 2; output 2 is driven
    // for 999 seconds, while 1000 is refused for output 1 below.
    in.userNumbers = {"", "", "48509876543", "", ""};
    in.testClip = true;
    in.testIndex = "2";
    in.output2AutoItem = 0;
    in.output2Seconds = "999";
    in.balanceCode = "*101#";
    in.balanceReportOn = true;
    return in;
}

DeviceSettings mixedMasks()
{
    // Entries alternate so no row is all ones: for user 2, SMS entry 3 is (2 + 3) % 2 = 1, ring
    // entry 3 is 1 because 6 % 3 == 0, and ring entry 1 is 0 because 2 % 3 != 0.
    DeviceSettings s;
    for (int u = 1; u <= 4; ++u)
        for (std::size_t k = 0; k < MaskEntries; ++k) {
            s.smsMasks[std::size_t(u)][k] = std::uint8_t((u + k) % 2);
            s.ringMasks[std::size_t(u)][k] = std::uint8_t((u * k) % 3 == 0);
        }
    return s;
}

QJsonObject jsonOf(const QByteArray &text)
{
    // A text that is not a JSON object gives an empty object, which the callers' isEmpty checks
    // and comparisons then catch.
    return QJsonDocument::fromJson(text).object();
}

QByteArray toJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// show --json's fields with only their values, as a hand-written file has them.
QJsonObject bare(const QJsonObject &shown)
{
    // show --json wraps each field in an object holding "value" and "valid", and each list element
    // likewise; only "value" is kept, so {"echoOn": {"value": true, "valid": true}} becomes
    // {"echoOn": true}.
    QJsonObject out;
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.value().isArray()) {
            QJsonArray list;
            for (const QJsonValue &element : it.value().toArray())
                list.append(element.toObject().value("value"));
            out.insert(it.key(), list);
        } else {
            out.insert(it.key(), it.value().toObject().value("value"));
        }
    }
    return out;
}

} // namespace

// Each test runs the real telmira-cli as a child process and judges it only by exit status,
// standard output, standard error and the files left behind.
class CliBuildTest : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once before all tests; init runs before each test function and each data
    // row.
    void initTestCase();
    void init();

    void roundTrip_data();
    void roundTrip();
    void baseKeepsTheDevicesOwnBytes();
    void bareValuesAndValidIgnored();
    void fieldsLeftOutComeFromTheBase();
    void fieldsLeftOutComeFromANewDevice();
    void refused_data();
    void refused();
    void inputsRefused_data();
    void inputsRefused();
    void outputThatCannotBeWritten();

    void setChangesTheNamedFields();
    void setValues_data();
    void setValues();
    void setAllOrNothing_data();
    void setAllOrNothing();
    void setWarnsOfWhatDoesNotReadBack();
    void fallBacksOfTheBaseAreSaid();
    void whatATemplateHoldsIsNotJudgedAgain();

private:
    Run cli(const QStringList &args, const QByteArray &input = QByteArray());
    QString file(const QString &name, const QByteArray &bytes);
    QByteArray contents(const QString &path);
    QJsonObject shown(const QByteArray &templateBytes);

    // Path of the executable and the sample template bytes, both taken from the environment once;
    // m_files is replaced before every test so no file of one row is seen by the next.
    QString m_cli;
    QByteArray m_sample;
    std::unique_ptr<QTemporaryDir> m_files;
};

void CliBuildTest::initTestCase()
{
    m_cli = qEnvironmentVariable("TELMIRA_CLI");
    // Both environment variables are required, and the sample must be exactly ImageSize bytes,
    // since every comparison below is against a whole template.
    QVERIFY2(QFileInfo(m_cli).isExecutable(), "TELMIRA_CLI must name telmira-cli");
    QFile sample(qEnvironmentVariable("TELMIRA_SAMPLE"));
    QVERIFY2(sample.open(QIODevice::ReadOnly), "TELMIRA_SAMPLE must name the sample template");
    m_sample = sample.readAll();
    QCOMPARE(m_sample.size(), qsizetype(ImageSize));
}

void CliBuildTest::init()
{
    // Assigning a new directory deletes the previous one and, with QTemporaryDir's default
    // auto-remove, every file left in it.
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
}

Run CliBuildTest::cli(const QStringList &args, const QByteArray &input)
{
    QProcess process;
    process.start(m_cli, args);
    Run run;
    // A process that never starts is returned with status -1 and empty output.
    if (!process.waitForStarted(10000))
        return run;
    // Standard input is closed after the input is written so a tool reading "-" sees its end; with
    // an empty input it sees an empty stream at once.
    process.write(input);
    process.closeWriteChannel();
    // A process still running after ten seconds is killed and reported as -1.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1 rather than as whatever exit code Qt reports for it.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString CliBuildTest::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files->filePath(name);
    QFile out(path);
    // On any failure to open or to write every byte the path comes back empty, so the tool is then
    // handed an empty argument.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray CliBuildTest::contents(const QString &path)
{
    QFile in(path);
    // An unreadable file yields a marker text instead of empty bytes, so it can never equal an
    // expected content, including an empty one.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
}

QJsonObject CliBuildTest::shown(const QByteArray &templateBytes)
{
    // The template goes in on standard input; a nonzero status gives an empty object.
    const Run run = cli({"show", "--json", "-"}, templateBytes);
    return run.status == 0 ? jsonOf(run.out) : QJsonObject();
}

// ---- build ---------------------------------------------------------------------

void CliBuildTest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("original");

    // Beside the sample, three templates built as the windows would save them, with Polish text
    // and mixed masks, with CLIP and a long drive time, and with nothing optional on.
    QTest::newRow("the sample") << m_sample;
    QTest::newRow("Polish letters, test SMS, automatic output 1")
        << savedByTheWindows(polishInput(), mixedMasks());
    QTest::newRow("CLIP, output 2 driven for 999 s") << savedByTheWindows(clipInput());
    QTest::newRow("no balance code, nothing on") << savedByTheWindows(plainInput());
}

// show --json, then build: the same bytes, from a new device and from the
// template itself as the base.
void CliBuildTest::roundTrip()
{
    QFETCH(QByteArray, original);
    // An empty row here means savedByTheWindows refused its input.
    QCOMPARE(original.size(), qsizetype(ImageSize));
    const Run show = cli({"show", "--json", file("original.sbn", original)});
    QCOMPARE(show.status, 0);

    // Without --base the build starts from a new device, so it must write every byte the original
    // holds; comparing hex makes a mismatch print readably.
    const Run built = cli({"build", "-", "-o", "-"}, show.out);
    QCOMPARE(built.err, QString());
    QCOMPARE(built.status, 0);
    QCOMPARE(built.out.toHex(), original.toHex());

    const QString path = m_files->filePath("based.sbn");
    // The same JSON over the original as base, written to a file rather than standard output.
    const Run based = cli({"build", "-", "--base", m_files->filePath("original.sbn"), "-o", path}, show.out);
    QCOMPARE(based.status, 0);
    QCOMPARE(contents(path).toHex(), original.toHex());
}

// Bytes the tool never writes (the device's own, and 2048 to 4095) come from
// the base.
void CliBuildTest::baseKeepsTheDevicesOwnBytes()
{
    QByteArray original = m_sample;
    // Byte 124 is one the tool never writes and byte 3000 lies between 2048 and 4095; byte 2047 is
    // set to 0; all three must come back from the base.
    original[124] = char(0x55);
    original[2047] = char(0x00);
    original[3000] = char(0x12);
    const QString base = file("device.sbn", original);
    const Run show = cli({"show", "--json", base});
    QCOMPARE(show.status, 0);

    const Run based = cli({"build", "-", "--base", base, "-o", "-"}, show.out);
    QCOMPARE(based.status, 0);
    QCOMPARE(based.out.toHex(), original.toHex());

    const Run fresh = cli({"build", "-", "-o", "-"}, show.out);
    QCOMPARE(fresh.status, 0);
    // Without a base those bytes hold 0xFF, as on a new device.
    QCOMPARE(std::uint8_t(fresh.out.at(124)), std::uint8_t(0xFF));
    QCOMPARE(std::uint8_t(fresh.out.at(3000)), std::uint8_t(0xFF));
}

void CliBuildTest::bareValuesAndValidIgnored()
{
    const QJsonObject json = shown(m_sample);
    QVERIFY(!json.isEmpty());
    // Stripping every field to its bare value must still build the sample exactly.
    QJsonObject values = bare(json);
    const Run fromBare = cli({"build", "-", "-o", "-"}, toJson(values));
    QCOMPARE(fromBare.status, 0);
    QCOMPARE(fromBare.out.toHex(), m_sample.toHex());

    // "valid" says how show read a field; it changes nothing here.
    QJsonObject flipped = json;
    // "valid" is set to false on one field and to a string on another, with its key placed first;
    // neither changes the bytes built.
    flipped["echoOn"] = QJsonObject{{"value", json["echoOn"].toObject()["value"]}, {"valid", false}};
    flipped["dailySmsLimit"] = QJsonObject{{"valid", "whatever"}, {"value", json["dailySmsLimit"].toObject()["value"]}};
    const Run fromFlipped = cli({"build", "-", "-o", "-"}, toJson(flipped));
    QCOMPARE(fromFlipped.status, 0);
    QCOMPARE(fromFlipped.out.toHex(), m_sample.toHex());
}

void CliBuildTest::fieldsLeftOutComeFromTheBase()
{
    const QString base = file("base.sbn", m_sample);
    // Only echoOn, four user numbers and the test message are given; everything else has to come
    // from the base.
    const Run run = cli({"build", "-", "--base", base, "-o", "-"},
                        R"({"echoOn": false, "userNumbers": ["48601234567", "48509876543", "", "600100200"],
                            "testMessage": "Próba"})"_ba);
    QCOMPARE(run.status, 0);
    const QByteArray out = run.out;
    QCOMPARE(out.size(), m_sample.size());
    // Only the fields given differ from the base.
    for (qsizetype i = 0; i < out.size(); ++i) {
        // The byte ranges the three given fields are allowed to change: 20 to 99, 155 and 156, and
        // 1944 to 2045; any other differing byte fails the test with its index.
        const bool given = (i >= 20 && i < 100) || i == 155 || i == 156 || (i >= 1944 && i <= 2045);
        if (!given && out.at(i) != m_sample.at(i))
            QFAIL(qPrintable(QStringLiteral("byte %1 changed").arg(i)));
    }
    const QJsonObject json = shown(out);
    QCOMPARE(json["echoOn"].toObject()["value"].toBool(), false);
    QCOMPARE(json["testMessage"].toObject()["value"].toString(), QStringLiteral("Próba"));
    QCOMPARE(json["userNumbers"].toArray().at(3).toObject()["value"].toString(), QStringLiteral("600100200"));
    // An empty string given for a user number reads back as empty text.
    QCOMPARE(json["userNumbers"].toArray().at(2).toObject()["value"].toString(), QString());
}

// Without a base the new device's fall-backs stand in, as in the windows
// after start-up: all it needs is an SMS centre.
void CliBuildTest::fieldsLeftOutComeFromANewDevice()
{
    // Only the SMS centre is given; the checks below read back the new device's fall-backs, for
    // example an input mask of 255, all eight input bits set.
    const Run run = cli({"build", "-", "-o", "-"}, R"({"smsCentreNumber": "48601000310"})");
    QCOMPARE(run.status, 0);
    const QJsonObject json = shown(run.out);
    QCOMPARE(json["smsCentreNumber"].toObject()["value"].toString(), QStringLiteral("48601000310"));
    QCOMPARE(json["dailySmsLimit"].toObject()["value"].toString(), QStringLiteral("20"));
    QCOMPARE(json["messageHeader"].toObject()["value"].toString(), QStringLiteral("TELMIRA: "));
    QCOMPARE(json["inputMask"].toObject()["value"].toInt(), 255);
    // The result also passes the tool's own check command.
    QCOMPARE(cli({"check", "-"}, run.out).status, 0);
    QCOMPARE(std::uint8_t(run.out.at(3000)), std::uint8_t(0xFF));
}

void CliBuildTest::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("lines");   // each the start of one line of standard error

    // 101 characters, one more than a message may hold.
    const QByteArray long101(101, 'a');
    QTest::newRow("unknown key") << R"({"frobnicate": 1})"_ba << QStringList{"frobnicate: no such setting"};
    QTest::newRow("text expected") << R"({"userNumbers": [48509876543, "", "", ""]})"_ba
                                   << QStringList{"userNumbers[0]: a text is expected, not a number"};
    QTest::newRow("flag expected") << R"({"echoOn": "yes"})"_ba
                                   << QStringList{"echoOn: true or false is expected"};
    QTest::newRow("list too short") << R"({"alarmMessages": ["a", "b"]})"_ba
                                    << QStringList{"alarmMessages: a list of 13 is expected, 2 given"};
    QTest::newRow("list too long") << R"({"userNumbers": ["", "", "", "", ""]})"_ba
                                   << QStringList{"userNumbers: a list of 4 is expected, 5 given"};
    QTest::newRow("not a list") << R"({"smsMasks": {"value": 1}})"_ba
                                << QStringList{"smsMasks: a list of 4 is expected"};
    QTest::newRow("mode out of range") << R"({"testMode": 3})"_ba
                                       << QStringList{"testMode: a whole number from 0 to 2 is expected"};
    QTest::newRow("input mask not whole") << R"({"inputMask": 2.5})"_ba
                                          << QStringList{"inputMask: a whole number from 0 to 255 is expected, not 2.5"};
    QTest::newRow("input mask below 0") << R"({"inputMask": -1})"_ba
                                        << QStringList{"inputMask: a whole number from 0 to 255 is expected, not -1"};
    // Only the second row holds a 2, so the error names ringMasks[1].
    QTest::newRow("mask entry") << R"({"ringMasks": [[1,1,1,1,1,1,1,1,1,1], [1,1,1,1,1,1,1,1,1,2],
                                                    [1,1,1,1,1,1,1,1,1,1], [1,1,1,1,1,1,1,1,1,1]]})"_ba
                                << QStringList{"ringMasks[1]: a list of 10 entries, each 1 (on) or 0 (off)"};
    QTest::newRow("key inside a field") << R"({"echoOn": {"valeu": true}})"_ba
                                        << QStringList{"echoOn: unknown key \"valeu\""};
    QTest::newRow("not in code page 1250") << R"({"testMessage": "Test ✓"})"_ba
                                           << QStringList{"testMessage: \"Test ✓\" holds a character that code page 1250"};
    QTest::newRow("user number, not a number")
        << R"({"userNumbers": ["12a", "", "", ""]})"_ba
        << QStringList{"userNumbers[0]: \"12a\" is refused: Numer powinien zawierać tylko cyfry"};
    QTest::newRow("user number, 18 digits")
        << R"({"userNumbers": ["48601234567", "", "", "123456789012345678"]})"_ba
        << QStringList{"userNumbers[3]: \"123456789012345678\" is refused: Za duża liczba cyfr w definicji użytkownika 4"};
    QTest::newRow("drive time out of range")
        << R"({"output1Auto": true, "output1Permanent": false, "output1Seconds": "1000"})"_ba
        << QStringList{"output1Seconds: \"1000\" is refused: Błąd! Automatyczne wysterowanie wyjscia 1 musi"};
    QTest::newRow("daily limit 0") << R"({"dailySmsLimit": "0"})"_ba
                                   << QStringList{"dailySmsLimit: \"0\" is refused: Błąd! Dobowy limit SMS nie może zaczynać sie od liczby 0"};
    QTest::newRow("daily limit letters") << R"({"dailySmsLimit": "dwa"})"_ba
                                         << QStringList{"dailySmsLimit: \"dwa\" is refused: Błąd! Dobowy limit SMS nie może przekraczać 99999 "};
    QTest::newRow("SMS count 0") << R"({"balanceSmsInterval": "0"})"_ba
                                 << QStringList{"balanceSmsInterval: \"0\" is refused: Błąd! Ilościowe informowanie o stanie konta ma zawierać się"};
    QTest::newRow("days 1000") << R"({"balanceDayInterval": "1000", "balanceByDaysOn": true})"_ba
                               << QStringList{"balanceDayInterval: \"1000\" is refused: Błąd! Czasowe informowanie"};
    QTest::newRow("balance code of 21") << R"({"balanceCheckCode": "*1234567890123456789#"})"_ba
                                        << QStringList{"balanceCheckCode: \"*1234567890123456789#\" is refused: Za duża liczba znaków"};
    // Rows starting with "build:" are refused by the same checks the windows apply when saving;
    // the Polish text is the windows' own message, matched by its start.
    QTest::newRow("build: no SMS centre")
        << R"({"smsCentreNumber": ""})"_ba
        << QStringList{"smsCentreNumber: \"\" is refused: NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI CENTRUM SMS"};
    QTest::newRow("build: message of 101")
        << R"({"alarmMessages": [{"value": "a"}, "b", "c", "d", "LONG", "f", "g", "h", "i", "j", "k", "l", "m"]})"_ba.replace("LONG", long101)
        << QStringList{"alarmMessages[4]: \"" + QString::fromLatin1(long101) + "\" is refused: DEFINICJA KOMUNIKATU ALARMOWEGO NR 5"};
    QTest::newRow("build: SMS count 9")
        << R"({"balanceSmsInterval": "9", "balanceBySmsOn": true})"_ba
        << QStringList{"balanceSmsInterval: \"9\" is refused: Minimalna wartość ilościowego informowania"};
    QTest::newRow("build: no days")
        << R"({"balanceDayInterval": ""})"_ba
        << QStringList{"balanceDayInterval: \"\" is refused: Opcja czasowego informowania"};
    QTest::newRow("build: no drive time")
        << R"({"output2Auto": true, "output2Seconds": ""})"_ba
        << QStringList{"output2Seconds: \"\" is refused: '' is not a valid integer value"};
    // Turning output 1 permanent is refused because the sample base already drives it
    // automatically.
    QTest::newRow("permanent and automatic")
        << R"({"output1Permanent": true})"_ba
        << QStringList{"output1Permanent: output 1 cannot be both permanently active"};
    // The sample base has balanceByDaysOn true, so clearing the balance code is refused on that
    // field rather than on the code.
    QTest::newRow("report without a code")
        << R"({"balanceCheckCode": ""})"_ba
        << QStringList{"balanceByDaysOn: true is refused: Zdefiniuj najpierw numer badania stanu konta"};
    QTest::newRow("test to a user without a number")
        << R"({"testUserIndex": "3"})"_ba
        << QStringList{"testUserIndex: \"3\" is refused: Zdefiniuj najpierw użytkownika numer 3"};
    QTest::newRow("test index 5")
        << R"({"testUserIndex": "5"})"_ba
        << QStringList{"testUserIndex: \"5\" is refused: Index użytkownika - pozycja"};
    // Four faults in one file give four lines; refused() matches them in any order, so the order
    // listed here does not matter.
    QTest::newRow("four at once, one line each")
        << R"({"smsCentreNumber": "", "echoOn": 1, "userNumbers": ["48601234567", "x", "", ""], "nothing": null})"_ba
        << QStringList{"echoOn:", "nothing:", "userNumbers[1]:", "smsCentreNumber:"};
}

// Refused with one line per field and exit 3; the output is not touched.
void CliBuildTest::refused()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, lines);

    const QString base = file("base.sbn", m_sample);
    // The output file already holds other bytes, so an untouched file can be told from a rewritten
    // one.
    const QByteArray before = "an older template";
    const QString out = file("out.sbn", before);
    const Run run = cli({"build", file("in.json", json), "--base", base, "-o", out});
    QCOMPARE(run.status, BadFile);
    QStringList got = run.err.split('\n', Qt::SkipEmptyParts);
    // The last line of standard error always says nothing was written; the count check after it
    // makes sure each refused field gives exactly one line, no more.
    QCOMPARE(got.takeLast(), QStringLiteral("telmira-cli build: nothing written"));
    QCOMPARE(got.size(), lines.size());
    for (const QString &line : lines) {
        const QString expected = QStringLiteral("telmira-cli build: ") + line;
        // Each expected text only has to start one of the lines, so the long Polish messages can
        // be given in part.
        const bool found = std::any_of(got.begin(), got.end(),
                                       [&](const QString &g) { return g.startsWith(expected); });
        QVERIFY2(found, qPrintable(QStringLiteral("no line %1 in:\n%2").arg(expected, run.err)));
    }
    QCOMPARE(contents(out), before);
    QCOMPARE(run.out, QByteArray());

    // The same to standard output: nothing at all.
    const Run piped = cli({"build", "-", "--base", base, "-o", "-"}, json);
    QCOMPARE(piped.status, BadFile);
    QCOMPARE(piped.out, QByteArray());
}

void CliBuildTest::inputsRefused_data()
{
    // IN, BASE and OUT are replaced by real paths in inputsRefused, so the rows stay independent
    // of the temporary folder.
    QTest::addColumn<QStringList>("args");   // IN, BASE, OUT stand for files
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QByteArray good = R"({"echoOn": false})";
    QTest::newRow("not JSON") << QStringList{"build", "IN", "-o", "OUT"} << "{\"echoOn\": fals}"_ba << BadFile
                              << "is not valid JSON";
    QTest::newRow("not an object") << QStringList{"build", "IN", "-o", "OUT"} << "[1, 2]"_ba << BadFile
                                   << "is not a JSON object";
    QTest::newRow("empty") << QStringList{"build", "IN", "-o", "OUT"} << QByteArray() << BadFile
                           << "is not valid JSON";
    // Passing the sample template where JSON is expected is refused as invalid JSON.
    QTest::newRow("a template for JSON") << QStringList{"build", "BASE", "-o", "OUT"} << good << BadFile
                                         << "is not valid JSON";
    // Passing the JSON file as base is refused because a base must be a full template.
    QTest::newRow("JSON for a base") << QStringList{"build", "IN", "--base", "IN", "-o", "OUT"} << good
                                     << BadFile << "a template is exactly 4096 bytes";
    QTest::newRow("missing JSON") << QStringList{"build", "missing.json", "-o", "OUT"} << good << BadFile
                                  << "cannot read";
    QTest::newRow("no output") << QStringList{"build", "IN"} << good << BadArguments << "-o TEMPLATE is needed";
    QTest::newRow("two inputs") << QStringList{"build", "IN", "IN", "-o", "OUT"} << good << BadArguments
                                << "1 JSON file expected, 2 given";
    QTest::newRow("standard input twice") << QStringList{"build", "-", "--base", "-", "-o", "OUT"} << good
                                          << BadArguments << "standard input can be read only once";
}

void CliBuildTest::inputsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, json);
    QFETCH(int, status);
    QFETCH(QString, message);

    // The output path is never created beforehand, so its existence afterwards would show the tool
    // wrote something.
    const QString in = file("in.json", json);
    const QString base = file("base.sbn", m_sample);
    const QString out = m_files->filePath("out.sbn");
    // The anchored patterns replace whole arguments only, so a name such as missing.json is left
    // as it stands.
    args.replaceInStrings(QRegularExpression("^IN$"), in);
    args.replaceInStrings(QRegularExpression("^BASE$"), base);
    args.replaceInStrings(QRegularExpression("^OUT$"), out);
    // The JSON is also fed to standard input for rows that read "-".
    const Run run = cli(args, json);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out));
}

void CliBuildTest::outputThatCannotBeWritten()
{
    // If show fails, the JSON file is left empty, so build then fails with BadFile and the status
    // check below fails instead of passing for the wrong reason.
    const QString json = file("in.json", shown(m_sample).isEmpty() ? QByteArray() : toJson(shown(m_sample)));
    const QString out = m_files->filePath("no-such-folder/out.sbn");
    const Run run = cli({"build", json, "-o", out});
    QCOMPARE(run.status, OutputNotWritten);
    QVERIFY2(run.err.contains("cannot write " + out), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out));

    // A folder of that name is left alone.
    QVERIFY(QDir(m_files->path()).mkdir("folder.sbn"));
    const Run folder = cli({"build", json, "-o", m_files->filePath("folder.sbn")});
    QCOMPARE(folder.status, OutputNotWritten);
    QVERIFY(QFileInfo(m_files->filePath("folder.sbn")).isDir());
}

// ---- set -----------------------------------------------------------------------

void CliBuildTest::setChangesTheNamedFields()
{
    const QString path = file("t.sbn", m_sample);
    // The header is quoted so its leading and trailing spaces survive; the Polish text is given
    // unquoted with spaces.
    const Run run = cli({"set", path, "echoOn=false", "userNumbers[2]=600100200",
                         "alarmMessages[0]=Zażółć gęślą jaźń", "messageHeader=\"  Dom:  \""});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // On success, set reports on standard output how many fields it changed and in which file.
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("Set 4 fields in %1.\n").arg(path));

    const QByteArray changed = contents(path);
    const QJsonObject json = shown(changed);
    QCOMPARE(json["echoOn"].toObject()["value"].toBool(), false);
    QCOMPARE(json["userNumbers"].toArray().at(2).toObject()["value"].toString(), QStringLiteral("600100200"));
    QCOMPARE(json["alarmMessages"].toArray().at(0).toObject()["value"].toString(),
             QStringLiteral("Zażółć gęślą jaźń"));
    QCOMPARE(json["messageHeader"].toObject()["value"].toString(), QStringLiteral("  Dom:  "));
    // Everything else as it was: the same as build from the sample with
    // only those fields.
    QJsonObject expected = shown(m_sample);
    expected["echoOn"] = false;
    QJsonArray users = expected["userNumbers"].toArray();
    users[2] = "600100200";
    expected["userNumbers"] = users;
    QJsonArray alarms = expected["alarmMessages"].toArray();
    alarms[0] = QStringLiteral("Zażółć gęślą jaźń");
    expected["alarmMessages"] = alarms;
    expected["messageHeader"] = "  Dom:  ";
    QCOMPARE(shown(changed), jsonOf(cli({"show", "--json", "-"},
                                        cli({"build", "-", "-o", "-"}, toJson(expected)).out).out));
    // The Polish letters are single code page 1250 bytes in the image.
    QCOMPARE(changed.mid(qsizetype(Slot[1]), 17), cp("Zażółć gęślą jaźń"));
}

void CliBuildTest::setValues_data()
{
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");   // the element's value in show --json

    // Each assignment is written as in the JSON: text bare or quoted with escaped quotes, numbers
    // and flags as JSON literals, a mask row or a whole list as a JSON array.
    QTest::newRow("text") << "dailySmsLimit=35" << "dailySmsLimit" << QJsonValue("35");
    QTest::newRow("quoted text") << "testMessage=\"Test \\\"A\\\"\"" << "testMessage" << QJsonValue("Test \"A\"");
    QTest::newRow("empty text") << "userNumbers[1]=" << "userNumbers[1]" << QJsonValue("");
    QTest::newRow("number") << "inputMask=128" << "inputMask" << QJsonValue(128);
    QTest::newRow("flag") << "balanceReportOn=false" << "balanceReportOn" << QJsonValue(false);
    QTest::newRow("mask row") << "smsMasks[3]=[0,1,0,1,0,1,0,1,0,1]" << "smsMasks[3]"
                              << QJsonValue(QJsonArray{0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
    // A whole list replaces all four user numbers; element 2 is then checked.
    QTest::newRow("whole list") << R"(userNumbers=["48601234567", "", "600100200", ""])" << "userNumbers[2]"
                                << QJsonValue("600100200");
    QTest::newRow("test mode") << "testMode=2" << "testMode" << QJsonValue(2);
}

void CliBuildTest::setValues()
{
    QFETCH(QString, assignment);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);

    const QString path = file("t.sbn", m_sample);
    const Run run = cli({"set", path, assignment});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject json = shown(contents(path));
    // An indexed field such as "smsMasks[3]" splits at its bracket: "smsMasks" is looked up and
    // "3]" loses its last character to give index 3.
    const qsizetype bracket = field.indexOf('[');
    const QJsonValue got = bracket < 0 ? json[field]
                                       : json[field.left(bracket)].toArray().at(field.mid(bracket + 1).chopped(1).toInt());
    QCOMPARE(got.toObject()["value"], value);
    // The written value must also pass its check when shown again.
    QCOMPARE(got.toObject()["valid"].toBool(), true);
}

void CliBuildTest::setAllOrNothing_data()
{
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("one good, one refused")
        << QStringList{"echoOn=false", "dailySmsLimit=0"} << BadFile
        << QStringList{"dailySmsLimit: \"0\" is refused"};
    QTest::newRow("unknown name") << QStringList{"echoOn=false", "echo=false"} << BadFile
                                  << QStringList{"echo: no such setting"};
    QTest::newRow("element beyond the list") << QStringList{"userNumbers[4]=600100200"} << BadFile
                                             << QStringList{"userNumbers[4]: there is no such element"};
    QTest::newRow("index on a single field") << QStringList{"echoOn[0]=true"} << BadFile
                                             << QStringList{"echoOn[0]: echoOn is not a list"};
    QTest::newRow("not true or false") << QStringList{"echoOn=yes"} << BadFile
                                       << QStringList{"echoOn: yes is not a value as the JSON writes it"};
    QTest::newRow("given twice") << QStringList{"echoOn=true", "echoOn=false"} << BadFile
                                 << QStringList{"echoOn: given more than once"};
    // Two refused values in one call give two lines, and the one good assignment between them is
    // not written either.
    QTest::newRow("two refused") << QStringList{"userNumbers[0]=abc", "output1Auto=true", "output1Seconds=0"}
                                 << BadFile
                                 << QStringList{"userNumbers[0]: \"abc\" is refused", "output1Seconds: \"0\" is refused"};
    // The last two rows are refused as bad arguments, before the file is read.
    QTest::newRow("no NAME=VALUE") << QStringList{"echoOn"} << BadArguments
                                   << QStringList{"\"echoOn\" is not NAME=VALUE"};
    QTest::newRow("nothing to set") << QStringList{} << BadArguments
                                    << QStringList{"a template and at least one NAME=VALUE are needed"};
}

// A refused value leaves the file byte for byte as it was.
void CliBuildTest::setAllOrNothing()
{
    QFETCH(QStringList, assignments);
    QFETCH(int, status);
    QFETCH(QStringList, lines);

    const QString path = file("t.sbn", m_sample);
    // The modification time is kept so a rewrite with identical bytes would still be noticed.
    const QDateTime modified = QFileInfo(path).lastModified();
    const Run run = cli(QStringList{"set", path} + assignments);
    QCOMPARE(run.status, status);
    for (const QString &line : lines)
        QVERIFY2(run.err.contains("telmira-cli set: " + line), qPrintable(run.err));
    if (status == BadFile) {
        // On a refusal there is one line per expected fault plus the final line saying the file is
        // left as it was.
        QCOMPARE(run.err.split('\n', Qt::SkipEmptyParts).size(), lines.size() + 1);
        QVERIFY(run.err.endsWith(QStringLiteral("%1 is left as it was\n").arg(path)));
    }
    QCOMPARE(contents(path), m_sample);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    // Hidden files are listed too, so no temporary or backup file may remain beside the template.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.sbn"});
}

// What the windows accept but the device's check does not read back is
// written, and said.
void CliBuildTest::setWarnsOfWhatDoesNotReadBack()
{
    const QString path = file("t.sbn", m_sample);
    // A number with a leading "+" is accepted as the windows accept it but reads back empty, so
    // set writes it and warns.
    const Run run = cli({"set", path, "userNumbers[3]=+48600100200"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains("warning: userNumbers[3]: \"+48600100200\" is written as the windows write it, "
                              "but reads back as \"\""),
             qPrintable(run.err));
    // The twelve characters are stored as written at bytes 80 to 91.
    QCOMPARE(contents(path).mid(80, 12), QByteArray("+48600100200"));

    // A three-byte file is not a template: set refuses it and leaves it unchanged.
    const Run files = cli({"set", file("short.sbn", "abc"), "echoOn=true"});
    QCOMPARE(files.status, BadFile);
    QCOMPARE(contents(m_files->filePath("short.sbn")), QByteArray("abc"));
}

// A field of the base that fails its check gets its fall-back value, as a
// save from the windows would give it; set says so.
void CliBuildTest::fallBacksOfTheBaseAreSaid()
{
    QByteArray broken = m_sample;
    // Flipping the lowest bit of the fourth byte of Slot[12] breaks that message's check; set
    // reports it as alarmMessages[11].
    broken[qsizetype(Slot[12]) + 3] = char(broken.at(qsizetype(Slot[12]) + 3) ^ 0x01);   // alarm message 12
    const QString path = file("t.sbn", broken);
    const Run run = cli({"set", path, "echoOn=false"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains("warning: these fields of " + path + " failed their check and now hold their "
                              "fall-back values, as the windows would save them: alarmMessages[11]"),
             qPrintable(run.err));
    const QJsonObject json = shown(contents(path));
    const QJsonObject alarm = json["alarmMessages"].toArray().at(11).toObject();
    // After set, the broken element holds its fall-back text and reads as valid.
    QCOMPARE(alarm["value"].toString(), QStringLiteral("Aktywacja wejscia nr 7"));
    QCOMPARE(alarm["valid"].toBool(), true);

    // Given, it is no fall-back: no warning.
    const Run given = cli({"set", file("u.sbn", broken), "alarmMessages[11]=Okno"});
    QCOMPARE(given.status, 0);
    QCOMPARE(given.err, QString());
}

// The windows judge a field as it changes; a pair a template already holds
// (output 1 both permanent and automatic, a test SMS to a user without a
// number) stands until one of its fields is changed.
void CliBuildTest::whatATemplateHoldsIsNotJudgedAgain()
{
    QByteArray both = m_sample;
    // Byte 100 set to 1 with its check byte 1 XOR ChecksumSeed at 102 makes output 1 permanent on
    // top of the sample's automatic drive.
    both[100] = char(1);
    both[102] = char(1 ^ ChecksumSeed);
    const QString path = file("t.sbn", both);
    // A change to an unrelated field leaves the pair as it was and is not refused.
    QCOMPARE(cli({"set", path, "echoOn=false"}).status, 0);
    QCOMPARE(shown(contents(path))["output1Permanent"].toObject()["value"].toBool(), true);
    // Changing the drive time and turning permanent off together is accepted.
    const Run off = cli({"set", path, "output1Seconds=45", "output1Permanent=false"});
    QCOMPARE(off.status, 0);

    // The test SMS goes to user 1; taking user 1's number away is refused.
    const Run lost = cli({"set", path, "userNumbers[0]="});
    // Taking away user 1's number is refused while the test SMS still goes to user 1.
    QCOMPARE(lost.status, BadFile);
    QVERIFY2(lost.err.contains("testUserIndex: \"1\" is refused: Zdefiniuj najpierw użytkownika numer 1"),
             qPrintable(lost.err));
    // The same change is accepted when the test is turned off in the same call.
    QVERIFY(cli({"set", path, "userNumbers[0]=", "testMode=0"}).status == 0);
}

// Runs the tests with only a core application, since no widgets are used.
QTEST_GUILESS_MAIN(CliBuildTest)
#include "cli_build_test.moc"
