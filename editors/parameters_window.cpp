/*
 * Builds and runs the parameters window, which shows the main window's device settings in its
 * controls and writes them back. FormActivate fills in the SMS centre and the user numbers and
 * picks the matching operator preset, then wyswietl_nastawy fills the remaining settings and the
 * messages window's test mode. FormDeactivate writes every control back through storeInto and
 * records the balance code's length, together with its checked copy, in the device image. The
 * change handlers keep related controls consistent while the user edits: an operator preset fixes
 * both the SMS centre number and the balance code, and each output can be either permanent or
 * automatic, never both.
 */
#include "editors/parameters_window.h"

#include "app/fitting_scroll_area.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/ui_service.h"
#include "editors/edit_colour.h"
#include "editors/mask_window.h"
#include "editors/messages_window.h"
#include "editors/radio_group.h"
#include "settings/editor_rules.h"
#include "settings/cp1250.h"
#include "settings/image_layout.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Put into Edit1 by the factory-settings button.
const QString FactoryDailyLimit = QStringLiteral("20");
// Written into an output's seconds box whenever automatic driving is chosen for that output.
const QString AutoDriveSeconds = QStringLiteral("30");

QLabel *makeLabel(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// A raised bevelled section of the window, headed by its label.
QFrame *makeSection(const QString &heading, QWidget *parent, QVBoxLayout *&body)
{
    // body is an out parameter that each call rebinds to the new section's layout, so a section's
    // contents must be added before the next makeSection call.
    auto *section = new QFrame(parent);
    section->setFrameShape(QFrame::StyledPanel);
    section->setFrameShadow(QFrame::Raised);
    section->setLineWidth(2);
    body = new QVBoxLayout(section);
    body->setContentsMargins(8, 4, 8, 6);
    body->setSpacing(4);
    auto *title = makeLabel(heading, section);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    body->addWidget(title);
    return section;
}

// The object name identifies the box; nameControl gives it the accessible name, which is the only
// name that boxes without a label of their own carry.
QLineEdit *makeEdit(const char *name, const QString &accessibleName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    nameControl(edit, accessibleName);
    return edit;
}

QCheckBox *makeCheckBox(const char *name, const QString &caption, const QString &accessibleName,
                        QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    nameControl(box, accessibleName);
    return box;
}

} // namespace

// The layout is built before the reactions are connected, so no change handler runs while the
// controls are being created.
TForm2::TForm2(TForm1 &main, QWidget *parent)
    : Form(main.ui(), parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("DOMOWY TELMIRA - PARAMETRY USTAWIEŃ"));
    useCloseBoxOnly();
    buildLayout();
    connectReactions();
}

// Entry positions match items 0 to 3 of radiogroup6, because presetFor's result and the group's
// item index are both used to index this table; the fourth entry has no balance code.
const std::array<TForm2::Preset, 4> &TForm2::presets()
{
    static const std::array<Preset, 4> table = {{
        {QStringLiteral("48501200777"), QStringLiteral("*124*#")},   // ORANGE
        {QStringLiteral("48602951111"), QStringLiteral("*101#")},    // ERA
        {QStringLiteral("48601000310"), QStringLiteral("*100#")},    // PLUS
        {QStringLiteral("48790998250"), QString()},                  // PLAY
    }};
    return table;
}

void TForm2::buildLayout()
{
    // The sections sit in a scrolling body, so that the window can still be
    // used whole on a screen too small for it; on a laptop screen it shows
    // everything at once.
    auto *scroll = new FittingScrollArea(this);
    // The content widget is filled completely first and only handed to the scroll area at the end
    // of buildLayout.
    auto *content = new QWidget(scroll);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(10, 6, 10, 6);
    outer->setSpacing(6);

    auto *title = makeLabel(QStringLiteral("Parametry ustawień"), content);
    title->setObjectName(QStringLiteral("Label1"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    title->setFont(titleFont);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));   // navy
    title->setPalette(titlePalette);
    title->setAlignment(Qt::AlignHCenter);
    outer->addWidget(title);

    // Each makeSection call below points body at the section it has just created.
    QVBoxLayout *body = nullptr;

    // The SMS centre and the user numbers side by side.
    auto *numbersRow = new QHBoxLayout;
    outer->addLayout(numbersRow);

    // ---- SMS centre -------------------------------------------------------
    numbersRow->addWidget(makeSection(QStringLiteral("Definiowanie Centrum SMS"), content, body));
    // The item order must match the presets table, with INNY last after the four presets.
    radiogroup6 = new RadioGroup(QStringLiteral("Centrum SMS"),
                                 {QStringLiteral("ORANGE"), QStringLiteral("ERA"),
                                  QStringLiteral("PLUS"), QStringLiteral("PLAY"),
                                  QStringLiteral("INNY")},
                                 content);
    radiogroup6->setObjectName(QStringLiteral("radiogroup6"));
    // The SMS centre box has no label of its own; its section heading names it.
    Edit7 = makeEdit("Edit7", QStringLiteral("Definiowanie Centrum SMS"), content);
    auto *centreRow = new QHBoxLayout;
    centreRow->addWidget(radiogroup6);
    centreRow->addWidget(Edit7, 0, Qt::AlignVCenter);
    centreRow->addStretch();
    body->addLayout(centreRow);
    body->addStretch();

    // ---- user numbers -----------------------------------------------------
    numbersRow->addWidget(
        makeSection(QStringLiteral("Definiowanie numerów użytkowników"), content, body), 1);
    auto *usersGrid = new QGridLayout;
    usersGrid->setVerticalSpacing(4);
    // Pairs each user number 1 to 4 with its member pointer, so the loop both creates and assigns
    // Edit8 to Edit11; user n goes in grid row n-1.
    const std::pair<QLineEdit **, const char *> userEdits[] = {
        {&Edit8, "Edit8"}, {&Edit9, "Edit9"}, {&Edit10, "Edit10"}, {&Edit11, "Edit11"}};
    for (int user = 1; user <= 4; ++user) {
        const QString label = QStringLiteral("Numer użytkownika %1").arg(user);
        const auto &[edit, name] = userEdits[user - 1];
        *edit = makeEdit(name, label, content);
        usersGrid->addWidget(makeLabel(label, content), user - 1, 0);
        usersGrid->addWidget(*edit, user - 1, 1);
    }
    body->addLayout(usersGrid);
    body->addStretch();

    // ---- masks ------------------------------------------------------------
    outer->addWidget(makeSection(QStringLiteral("Definiowanie masek"), content, body));
    auto *masksRow = new QHBoxLayout;
    auto *masksGroup = new QGroupBox(QStringLiteral("MASKI SMS I RING"), content);
    auto *masksLayout = new QHBoxLayout(masksGroup);
    masksLayout->setContentsMargins(6, 2, 6, 2);
    SpeedButton4 = makePictureButton(QStringLiteral("icon_masks"),
                                     QStringLiteral("MASKI SMS I RING"), masksGroup);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    masksLayout->addWidget(SpeedButton4, 0, Qt::AlignHCenter);
    masksRow->addWidget(masksGroup);

    auto *inputGroup = new QGroupBox(QStringLiteral("Maska wejść"), content);
    auto *inputGrid = new QGridLayout(inputGroup);
    inputGrid->setContentsMargins(6, 2, 6, 2);
    inputGrid->setHorizontalSpacing(10);
    inputGrid->setVerticalSpacing(0);
    const QString inputLabels[8] = {
        QStringLiteral(" wej1"), QStringLiteral("wej2"), QStringLiteral("wej3"),
        QStringLiteral("wej4"), QStringLiteral("wej5"), QStringLiteral("wej6"),
        QStringLiteral("wej7"), QStringLiteral("wej8"),
    };
    for (int i = 0; i < 8; ++i) {
        // The boxes are named CheckBox21 to CheckBox28. Box i stands for bit 0x80 >> i of the
        // input mask, so box 0 is the most significant bit.
        const QByteArray name = "CheckBox" + QByteArray::number(21 + i);
        inputBoxes[i] = makeCheckBox(name.constData(), QString(), inputLabels[i], inputGroup);
        inputGrid->addWidget(inputBoxes[i], 0, i, Qt::AlignHCenter);
        inputGrid->addWidget(makeLabel(inputLabels[i], inputGroup), 1, i, Qt::AlignHCenter);
    }
    // The named members are aliases of the inputBoxes entries, not separate boxes.
    CheckBox21 = inputBoxes[0];
    CheckBox22 = inputBoxes[1];
    CheckBox23 = inputBoxes[2];
    CheckBox24 = inputBoxes[3];
    CheckBox25 = inputBoxes[4];
    CheckBox26 = inputBoxes[5];
    CheckBox27 = inputBoxes[6];
    CheckBox28 = inputBoxes[7];
    masksRow->addWidget(inputGroup);
    masksRow->addStretch();
    body->addLayout(masksRow);

    // ---- outputs ----------------------------------------------------------
    outer->addWidget(makeSection(QStringLiteral("Definiowanie sterowanie wyjść"), content, body));
    const QString output1 = QStringLiteral("wyjście nr 1");
    const QString output2 = QStringLiteral("wyjście nr 2");
    // Item 0 is the "on" choice in both lists; storeInto and wyswietl_nastawy rely on this,
    // treating index 0 as true.
    const QStringList permanentItems = {QStringLiteral("AKTYWNE"), QStringLiteral("NIEAKTYWNE")};
    const QStringList autoItems = {QStringLiteral("TAK"), QStringLiteral("NIE")};
    const QString permanentTitle = QStringLiteral("Wysterowanie wyjścia na stałe");
    const QString autoTitle = QStringLiteral("Automatyczne wysterowanie wyjścia");

    auto *outputsRow = new QHBoxLayout;
    auto *permanentGroup = new QGroupBox(permanentTitle, content);
    auto *permanentLayout = new QHBoxLayout(permanentGroup);
    permanentLayout->setContentsMargins(6, 2, 6, 4);
    RadioGroup2 = new RadioGroup(output1, permanentItems, permanentGroup);
    RadioGroup3 = new RadioGroup(output2, permanentItems, permanentGroup);
    permanentLayout->addWidget(RadioGroup2);
    permanentLayout->addWidget(RadioGroup3);
    outputsRow->addWidget(permanentGroup);

    // Each drive-time box stands beside its own output, and is reached by
    // Tab right after that output's choice.
    auto *autoGroup = new QGroupBox(autoTitle, content);
    auto *autoLayout = new QHBoxLayout(autoGroup);
    autoLayout->setContentsMargins(6, 2, 6, 4);
    const QString seconds = QStringLiteral("sekund");
    RadioGroup4 = new RadioGroup(output1, autoItems, autoGroup);
    Edit5 = makeEdit("Edit5", output1 + QLatin1Char(' ') + seconds, autoGroup);
    RadioGroup5 = new RadioGroup(output2, autoItems, autoGroup);
    Edit12 = makeEdit("Edit12", output2 + QLatin1Char(' ') + seconds, autoGroup);
    for (QLineEdit *edit : {Edit5, Edit12})
        edit->setFixedWidth(50);
    autoLayout->addWidget(RadioGroup4);
    autoLayout->addWidget(Edit5);
    autoLayout->addWidget(makeLabel(seconds, autoGroup));
    autoLayout->addSpacing(8);
    autoLayout->addWidget(RadioGroup5);
    autoLayout->addWidget(Edit12);
    autoLayout->addWidget(makeLabel(seconds, autoGroup));
    outputsRow->addWidget(autoGroup);
    outputsRow->addStretch();
    body->addLayout(outputsRow);

    const std::pair<RadioGroup *, QString> outputGroups[] = {
        {RadioGroup2, permanentTitle + QLatin1Char(' ') + output1},
        {RadioGroup3, permanentTitle + QLatin1Char(' ') + output2},
        {RadioGroup4, autoTitle + QLatin1Char(' ') + output1},
        {RadioGroup5, autoTitle + QLatin1Char(' ') + output2},
    };
    // Object names RadioGroup2 to RadioGroup5 are handed out in table order, so the table must
    // stay in member order.
    int groupNumber = 2;
    for (const auto &[group, name] : outputGroups) {
        group->setObjectName(QStringLiteral("RadioGroup%1").arg(groupNumber++));
        nameControl(group, name);
    }

    // The balance reporting and the other parameters side by side.
    auto *lastRow = new QHBoxLayout;
    outer->addLayout(lastRow);

    // ---- balance reporting ------------------------------------------------
    // One row per setting, in the order they are listed; the code box stands
    // beside the check box that enables it.
    lastRow->addWidget(makeSection(
        QStringLiteral("Informowanie o stanie konta.   Definioanie  parametrów"), content, body));
    auto *balanceGrid = new QGridLayout;
    balanceGrid->setVerticalSpacing(4);
    const QString bySms = QStringLiteral("Informacja ilościowa:");
    const QString byDays = QStringLiteral("Informacja czasowa");
    CheckBox20 = makeCheckBox("CheckBox20", bySms, bySms, content);
    Edit4 = makeEdit("Edit4", bySms + QStringLiteral(" SMS"), content);
    CheckBox10 = makeCheckBox("CheckBox10", byDays, byDays, content);
    Edit3 = makeEdit("Edit3", byDays + QStringLiteral(" dni"), content);
    const QString reportOn = QStringLiteral("Informuj o stanie konta");
    CheckBox9 = makeCheckBox("CheckBox9", reportOn, reportOn, content);
    const QString codeLabel = QStringLiteral("Numer badania stanu konta");
    Edit2 = makeEdit("Edit2", codeLabel, content);
    for (QLineEdit *edit : {Edit4, Edit3})
        edit->setFixedWidth(60);
    balanceGrid->addWidget(CheckBox20, 0, 0);
    balanceGrid->addWidget(Edit4, 0, 1);
    balanceGrid->addWidget(makeLabel(QStringLiteral("SMS"), content), 0, 2);
    balanceGrid->addWidget(CheckBox10, 1, 0);
    balanceGrid->addWidget(Edit3, 1, 1);
    balanceGrid->addWidget(makeLabel(QStringLiteral("dni"), content), 1, 2);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(CheckBox9);
    codeRow->addSpacing(16);
    codeRow->addWidget(makeLabel(codeLabel, content));
    codeRow->addWidget(Edit2);
    // The code row spans four columns; column 3 takes the spare width.
    balanceGrid->addLayout(codeRow, 2, 0, 1, 4);
    balanceGrid->setColumnStretch(3, 1);
    body->addLayout(balanceGrid);
    body->addStretch();

    // ---- other parameters -------------------------------------------------
    lastRow->addWidget(
        makeSection(QStringLiteral("Definiowanie pozostałych parametrów"), content, body));
    auto *otherGrid = new QGridLayout;
    otherGrid->setVerticalSpacing(4);
    const QString echo = QStringLiteral("ECHO");
    const QString limitLabel = QStringLiteral("Definicja dobowego limitu SMS");
    CheckBox17 = makeCheckBox("CheckBox17", QString(), echo, content);
    Edit1 = makeEdit("Edit1", limitLabel, content);
    Edit1->setFixedWidth(60);
    otherGrid->addWidget(makeLabel(echo, content), 0, 0);
    otherGrid->addWidget(CheckBox17, 0, 1);
    otherGrid->addWidget(makeLabel(limitLabel, content), 1, 0);
    otherGrid->addWidget(Edit1, 1, 1);
    otherGrid->setColumnStretch(2, 1);
    body->addLayout(otherGrid);
    body->addStretch();

    // ---- bottom row -------------------------------------------------------
    auto *bottom = new QHBoxLayout;
    const QString back = QStringLiteral("WSTECZ");
    const QString factory = QStringLiteral("Ustawienia fabryczne");
    const QString forward = QStringLiteral("Definicja alarmów i zapis ustawień");
    SpeedButton2 = makePictureButton(QStringLiteral("icon_back"), back, content);
    SpeedButton3 = makePictureButton(QStringLiteral("icon_factory"), factory, content);
    SpeedButton1 = makePictureButton(QStringLiteral("icon_forward"), forward, content);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    const std::pair<QToolButton *, QString> buttons[] = {
        {SpeedButton2, back}, {SpeedButton3, factory}, {SpeedButton1, forward}};
    // A stretch goes before every button except the back button, which keeps it at the left; each
    // button is followed by its caption label.
    for (const auto &[button, text] : buttons) {
        if (button != SpeedButton2)
            bottom->addStretch();
        auto *caption = makeLabel(text, content);
        captionButton(caption, button);
        bottom->addWidget(button);
        bottom->addWidget(caption);
    }
    outer->addLayout(bottom);
    outer->addStretch();

    scroll->setWidget(content);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(scroll);
}

// textChanged and toggled are also emitted when the code itself changes a control, so the fill in
// FormActivate and the handlers' own setText calls run these handlers too.
void TForm2::connectReactions()
{
    connect(radiogroup6, &RadioGroup::itemIndexChanged, this, &TForm2::RadioGroup6Click);
    connect(Edit7, &QLineEdit::textChanged, this, &TForm2::Edit7Change);
    connect(Edit8, &QLineEdit::textChanged, this, &TForm2::Edit8Change);
    connect(Edit9, &QLineEdit::textChanged, this, &TForm2::Edit9Change);
    connect(Edit10, &QLineEdit::textChanged, this, &TForm2::Edit10Change);
    connect(Edit11, &QLineEdit::textChanged, this, &TForm2::Edit11Change);
    connect(RadioGroup2, &RadioGroup::itemIndexChanged, this, &TForm2::RadioGroup2Click);
    connect(RadioGroup3, &RadioGroup::itemIndexChanged, this, &TForm2::RadioGroup3Click);
    connect(RadioGroup4, &RadioGroup::itemIndexChanged, this, &TForm2::RadioGroup4Click);
    connect(RadioGroup5, &RadioGroup::itemIndexChanged, this, &TForm2::RadioGroup5Click);
    connect(Edit5, &QLineEdit::textChanged, this, &TForm2::Edit5Change);
    connect(Edit12, &QLineEdit::textChanged, this, &TForm2::Edit12Change);
    connect(CheckBox20, &QCheckBox::toggled, this, &TForm2::CheckBox20Click);
    connect(Edit4, &QLineEdit::textChanged, this, &TForm2::Edit4Change);
    connect(CheckBox10, &QCheckBox::toggled, this, &TForm2::CheckBox10Click);
    connect(Edit3, &QLineEdit::textChanged, this, &TForm2::Edit3Change);
    connect(CheckBox9, &QCheckBox::toggled, this, &TForm2::CheckBox9Click);
    connect(Edit2, &QLineEdit::textChanged, this, &TForm2::Edit2Change);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm2::Edit1Change);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm2::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm2::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm2::SpeedButton4Click);
}

// Any user outside 1 to 4 gives nullptr; every caller here loops over 1 to 4 only.
QLineEdit *TForm2::userNumberBox(int user) const
{
    switch (user) {
    case 1: return Edit8;
    case 2: return Edit9;
    case 3: return Edit10;
    case 4: return Edit11;
    default: return nullptr;
    }
}

// Settings hold cp1250 bytes; shown and stored convert them to and from the Unicode text in the
// boxes.
QString TForm2::shown(const QByteArray &text)
{
    return cp1250::toUnicode(text);
}

QByteArray TForm2::stored(const QLineEdit *box)
{
    return cp1250::fromUnicode(box->text());
}

// Exact text match against each preset number in turn; returns -1 when none matches, otherwise a
// position usable as radiogroup6's item index.
int TForm2::presetFor(const QString &number)
{
    for (int i = 0; i < int(presets().size()); ++i)
        if (presets()[i].number == number)
            return i;
    return -1;
}

// ---- activation, fill and store ---------------------------------------------

// The boxes of the field checks come up in front of this window, but the
// user has not left it for them: storing and refilling around every box would
// put the stored settings back over what is being edited (an SMS centre typed
// under "INNY" would jump to its operator, the preset code would run the
// balance-code check a second time) and would restart the settle delay after
// each box. Leaving the window and opening the mask or messages window store
// and refill as always.
bool TForm2::boxesDeactivate() const
{
    // Always false: the boxes raised by the field checks never count as leaving this window.
    return false;
}

void TForm2::FormActivate()
{
    m_main.Start_Settle();
    // SpeedButton1Click sets this flag just before opening the messages window; activating this
    // window again clears it.
    m_main.indexCheckArmed = false;
    m_testTargetCleared = false;

    // m_filling stays true until FormActivate returns, on every path out of it.
    const QScopedValueRollback filling(m_filling, true);

    const DeviceSettings &s = m_main.deviceSettings;
    // Setting Edit7 runs Edit7Change while radiogroup6 still shows its previous item, so that
    // handler may rewrite Edit7 and Edit2 at this point.
    Edit7->setText(shown(s.smsCentreNumber));
    for (int user = 1; user <= 4; ++user)
        userNumberBox(user)->setText(shown(s.userNumbers[user]));

    // The lookup uses the stored number itself, not Edit7, so rewrites made by the handlers cannot
    // affect which preset is chosen.
    const int preset = presetFor(shown(s.smsCentreNumber));
    if (preset >= 0) {
        radiogroup6->setItemIndex(preset);
        Edit2->setText(presets()[preset].code);
    } else {
        radiogroup6->setItemIndex(Inny);
        Edit2->setText(shown(s.balanceCheckCode));
        // Edit7 is written again after INNY is chosen, because RadioGroup6Click empties it for
        // INNY when it runs on that change; Edit7Change then empties Edit2, which wyswietl_nastawy
        // refills later from the stored code.
        Edit7->setText(shown(s.smsCentreNumber));
    }
    wyswietl_nastawy();
}

void TForm2::wyswietl_nastawy()
{
    DeviceSettings &s = m_main.deviceSettings;

    CheckBox17->setChecked(s.echoOn);
    // For example, a mask of 0xA0 checks boxes 0 and 2 (bits 0x80 and 0x20).
    for (int i = 0; i < 8; ++i)
        inputBoxes[i]->setChecked(s.inputMask & (0x80 >> i));

    // true selects item 0 and false selects item 1.
    RadioGroup2->setItemIndex(s.output1Permanent ? 0 : 1);
    RadioGroup3->setItemIndex(s.output2Permanent ? 0 : 1);

    // This overwrites the preset code set in FormActivate, so Edit2 ends up showing the stored
    // code whichever preset was chosen.
    Edit2->setText(shown(s.balanceCheckCode));
    Edit4->setText(shown(s.balanceSmsInterval));
    Edit3->setText(shown(s.balanceDayInterval));
    Edit1->setText(shown(s.dailySmsLimit));

    RadioGroup4->setItemIndex(s.output1Auto ? 0 : 1);
    RadioGroup5->setItemIndex(s.output2Auto ? 0 : 1);
    Edit5->setText(shown(s.output1Seconds));
    Edit12->setText(shown(s.output2Seconds));

    // The code's length is kept beside it in the image; when the two copies
    // disagree the code itself cannot be trusted.
    const DeviceImage &image = m_main.deviceImage;
    // The length byte must equal its check byte XOR layout::ChecksumSeed; FormDeactivate writes
    // the pair that way.
    if ((image.at(layout::BalanceCodeLength) ^ layout::ChecksumSeed)
        != image.at(layout::BalanceCodeLengthCheck))
        Edit2->clear();

    // Runs only when the messages window exists. Mode 1 checks CheckBox1 and mode 2 checks
    // CheckBox2, neither unchecking the other box; any other mode unchecks only CheckBox1 and
    // empties the index.
    if (TForm3 *messages = m_main.Form3) {
        switch (s.testMode) {
        case 1:
            messages->CheckBox1->setChecked(true);
            messages->Edit11->setText(shown(s.testUserIndex));
            break;
        case 2:
            messages->CheckBox2->setChecked(true);
            messages->Edit11->setText(shown(s.testUserIndex));
            break;
        default:
            messages->CheckBox1->setChecked(false);
            messages->Edit11->clear();
            break;
        }
    }

    // Writes Edit2 back into the settings at once, so a code emptied by the length check is also
    // emptied in the settings.
    s.balanceCheckCode = stored(Edit2);

    CheckBox9->setChecked(s.balanceReportOn);
    // Each box is enabled from its check box only after that check box has been set.
    setBoxEnabled(Edit2, CheckBox9->isChecked());
    CheckBox20->setChecked(s.balanceBySmsOn);
    setBoxEnabled(Edit4, CheckBox20->isChecked());
    CheckBox10->setChecked(s.balanceByDaysOn);
    setBoxEnabled(Edit3, CheckBox10->isChecked());
}

void TForm2::FormDeactivate()
{
    m_main.Stop_Settle();
    DeviceSettings &s = m_main.deviceSettings;
    storeInto(s);

    // The code's own check keeps it to 20 characters; the clamp only keeps
    // the length byte meaningful whatever happens.
    const auto length = std::uint8_t(qMin<qsizetype>(s.balanceCheckCode.size(), 255));
    m_main.deviceImage.set(layout::BalanceCodeLength, length);
    m_main.deviceImage.set(layout::BalanceCodeLengthCheck, length ^ layout::ChecksumSeed);

    setBoxEnabled(Edit2, CheckBox9->isChecked());

    // Test mode and index are copied from the messages window only while m_testTargetCleared is
    // set; the flag is reset first, so the copy happens once.
    if (m_testTargetCleared && m_main.Form3) {
        m_testTargetCleared = false;
        s.testMode = std::uint8_t(m_main.Form3->testModeFromBoxes());
        s.testUserIndex = stored(m_main.Form3->Edit11);
    }
}

void TForm2::storeInto(DeviceSettings &s) const
{
    s.smsCentreNumber = stored(Edit7);
    for (int user = 1; user <= 4; ++user)
        s.userNumbers[user] = stored(userNumberBox(user));

    s.echoOn = CheckBox17->isChecked();

    // The mask is rebuilt from zero; for example, checking boxes 0 and 7 gives 0x81.
    s.inputMask = 0;
    for (int i = 0; i < 8; ++i)
        if (inputBoxes[i]->isChecked())
            s.inputMask |= std::uint8_t(0x80 >> i);

    s.output1Permanent = RadioGroup2->itemIndex() == 0;
    s.output2Permanent = RadioGroup3->itemIndex() == 0;

    s.balanceBySmsOn = CheckBox20->isChecked();
    // The valid flags simply mirror the enabling check boxes.
    s.balanceSmsIntervalValid = CheckBox20->isChecked();
    s.balanceByDaysOn = CheckBox10->isChecked();
    s.balanceDayIntervalValid = CheckBox10->isChecked();

    s.balanceCheckCode = stored(Edit2);
    s.balanceReportOn = CheckBox9->isChecked();

    // The interval texts are stored even when their boxes are disabled.
    s.balanceSmsInterval = stored(Edit4);
    s.balanceDayInterval = stored(Edit3);
    s.dailySmsLimit = stored(Edit1);

    s.output1Auto = RadioGroup4->itemIndex() == 0;
    s.output2Auto = RadioGroup5->itemIndex() == 0;
    s.output1Seconds = stored(Edit5);
    s.output2Seconds = stored(Edit12);
}

// ---- operator presets and the SMS centre -----------------------------------

void TForm2::RadioGroup6Click()
{
    // INNY enables and empties Edit7 for typing; a preset disables Edit7 and fills in its number
    // and code. Item indexes outside these cases are ignored.
    const int item = radiogroup6->itemIndex();
    if (item == Inny) {
        Edit7->setEnabled(true);
        Edit7->clear();
    } else if (item >= 0 && item < int(presets().size())) {
        Edit7->setEnabled(false);
        Edit7->setText(presets()[item].number);
        Edit2->setText(presets()[item].code);
    }
}

void TForm2::Edit7Change()
{
    // A refused number is reported and cleared; clearing, like the setText calls below, runs this
    // handler again whenever the text changes.
    if (const auto refusal = editor_rules::smsCentre(Edit7->text())) {
        ui().errorBox(refusal->message);
        Edit7->clear();
    }

    // A preset operator's number is fixed; any other number is "INNY".
    const int item = radiogroup6->itemIndex();
    // Only the first three preset items switch to INNY when the number differs. With the fourth
    // item still chosen, the switch below writes that preset's number back over what was typed.
    if ((item == Orange || item == Era || item == Plus)
        && Edit7->text() != presets()[item].number)
        radiogroup6->setItemIndex(Inny);

    switch (radiogroup6->itemIndex()) {
    case Orange:
        Edit7->setText(presets()[Orange].number);
        break;
    case Era:
    case Plus:
    case Play: {
        const Preset &preset = presets()[radiogroup6->itemIndex()];
        Edit7->setText(preset.number);
        Edit2->setText(preset.code);
        break;
    }
    case Inny:
        // A typed SMS centre belongs to no known operator, so no balance code
        // can be assumed for it.
        Edit2->clear();
        break;
    default:
        break;
    }
}

// ---- outputs ------------------------------------------------------------------
// An output is either permanently active or driven automatically, never both.

void TForm2::permanentClick(RadioGroup *permanent, RadioGroup *automatic, QLineEdit *seconds)
{
    // Item 0 (permanent) forces the automatic group to item 1 and disables the seconds box; item 1
    // enables the box whatever the automatic group shows.
    if (permanent->itemIndex() == 0) {
        automatic->setItemIndex(1);
        setBoxEnabled(seconds, false);
    } else if (permanent->itemIndex() == 1) {
        setBoxEnabled(seconds, true);
    }
}

void TForm2::automaticClick(RadioGroup *permanent, RadioGroup *automatic, QLineEdit *seconds)
{
    // Item 0 (automatic) forces the permanent group to item 1 and always resets the seconds box to
    // "30", replacing any time typed before.
    if (automatic->itemIndex() == 0) {
        permanent->setItemIndex(1);
        setBoxEnabled(seconds, true);
        seconds->setText(AutoDriveSeconds);
    } else if (automatic->itemIndex() == 1) {
        setBoxEnabled(seconds, false);
    }
}

void TForm2::RadioGroup2Click()
{
    permanentClick(RadioGroup2, RadioGroup4, Edit5);
}

void TForm2::RadioGroup3Click()
{
    permanentClick(RadioGroup3, RadioGroup5, Edit12);
}

void TForm2::RadioGroup4Click()
{
    automaticClick(RadioGroup2, RadioGroup4, Edit5);
}

void TForm2::RadioGroup5Click()
{
    automaticClick(RadioGroup3, RadioGroup5, Edit12);
}

// ---- buttons ------------------------------------------------------------------

void TForm2::SpeedButton1Click()
{
    // The flag is set before the messages are read and the messages window opens.
    m_main.indexCheckArmed = true;
    m_main.odczytaj_komunikaty();
    ui().showModal(m_main.Form3);
}

void TForm2::SpeedButton2Click()
{
    // The controls are stored before the window closes.
    FormDeactivate();
    closeForm();
}

void TForm2::SpeedButton3Click()
{
    // Factory settings change only the controls: all inputs on, all four output groups on item 1,
    // drive times and intervals emptied, balance reporting off, echo on, daily limit 20. The SMS
    // centre, the user numbers and the balance code keep their values, and nothing reaches the
    // settings until FormDeactivate.
    for (QCheckBox *box : inputBoxes)
        box->setChecked(true);
    for (RadioGroup *group : {RadioGroup2, RadioGroup3, RadioGroup4, RadioGroup5})
        group->setItemIndex(1);
    Edit5->clear();
    Edit12->clear();
    CheckBox20->setChecked(false);
    CheckBox10->setChecked(false);
    Edit3->clear();
    Edit4->clear();
    CheckBox9->setChecked(false);
    CheckBox17->setChecked(true);
    Edit1->setText(FactoryDailyLimit);
}

void TForm2::SpeedButton4Click()
{
    // Opens the mask window modally over this one.
    ui().showModal(m_main.Form12);
}
