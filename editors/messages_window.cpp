#include "editors/messages_window.h"

#include "app/fitting_scroll_area.h"
#include "app/main_window.h"
#include "app/picture_button.h"
#include "app/ui_service.h"
#include "editors/edit_colour.h"
#include "editors/parameters_window.h"
#include "settings/cp1250.h"
#include "settings/editor_rules.h"
#include "settings/image_layout.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString WindowTitle = QStringLiteral("TELMIRA DEFINIOWANIE PATRAMETRÓW I PROGRAMOWANIE");
const QString HeadingText = QStringLiteral("Definiowanie komunikatów alarmowych");
const QString LimitsNote = QStringLiteral("NAGŁOWEK KOMUNIKATU NIE MOŻE PRZEKRACZAĆ  50 ZNAKÓW  A  KOMUNIKAT ALARMOWY 100 ZNAKÓW");
const QString EventsHeading = QStringLiteral("Definicje wejść");
const QString ClearCaption = QStringLiteral("Czyść");
const QString TestSmsCaption = QStringLiteral("Wysyłanie wiadomości testowej ");
const QString TestClipCaption = QStringLiteral("Wysyłanie sygnału CLIP");
const QString IndexCaption = QStringLiteral("Index użytkownika  (1...4)");

const QString HeaderTooLong = QStringLiteral("Definicja treści nagłówka komunikatu alarmowego nie moze przekraczać 50 znaków");
const QString MessageTooLong = QStringLiteral("Definicja treści komunikatu alarmowego nie moze przekraczać 100 znaków");
const QString TestTooLong = QStringLiteral("Definicja treści komunikatu testowego nie moze przekraczać 100 znaków");
const QString HeaderPolish = QStringLiteral("Definicja treści nagłówka komunikatu alarmowego nie może zawierać polskich znaków");
const QString Alarm1Polish = QStringLiteral("Definicja treści treści komunikatu alarmowego nie może zawierać polskich znaków");
const QString AlarmPolish = QStringLiteral("Definicja treści komunikatu alarmowego nie może zawierać polskich znaków");
const QString AlarmPolishWide = QStringLiteral("Definicja treści  komunikatu alarmowego nie może zawierać polskich znaków");
const QString TestPolish = QStringLiteral("Definicja treści komunikatu testowego nie może zawierać polskich znaków");

// One text slot of the device and the controls that edit it.
struct SlotControls
{
    const char *edit;
    const char *clearButton;
    const char *label;
    QString name;                   // what the label in front of the field says
    const QString *tooLong;
    const QString *polish;
};

const SlotControls Slots[layout::SlotCount] = {
    {"Edit1", "Button14", "Label1", QStringLiteral("Nagłówek komunikatu"), &HeaderTooLong, &HeaderPolish},
    {"Edit2", "Button1", "Label2", QStringLiteral("0+"), &MessageTooLong, &Alarm1Polish},
    {"Edit3", "Button2", "Label3", QStringLiteral("0-"), &MessageTooLong, &AlarmPolish},
    {"Edit4", "Button3", "Label25", QStringLiteral("1+"), &MessageTooLong, &AlarmPolish},
    {"Edit5", "Button4", "Label5", QStringLiteral("1-"), &MessageTooLong, &AlarmPolishWide},
    {"Edit6", "Button5", "Label6", QStringLiteral("2+"), &MessageTooLong, &AlarmPolishWide},
    {"Edit7", "Button6", "Label7", QStringLiteral("2-"), &MessageTooLong, &AlarmPolishWide},
    {"Edit8", "Button7", "Label8", QStringLiteral("3+"), &MessageTooLong, &AlarmPolishWide},
    {"Edit9", "Button8", "Label9", QStringLiteral("3-"), &MessageTooLong, &AlarmPolish},
    {"Edit10", "Button9", "Label10", QStringLiteral("4+"), &MessageTooLong, &AlarmPolish},
    {"Edit12", "Button10", "Label12", QStringLiteral("5+"), &MessageTooLong, &AlarmPolish},
    {"Edit13", "Button11", "Label13", QStringLiteral("6+"), &MessageTooLong, &AlarmPolish},
    {"Edit14", "Button12", "Label14", QStringLiteral("7+"), &MessageTooLong, &AlarmPolishWide},
    {"Edit15", "Button13", "Label15", QStringLiteral("8+"), &MessageTooLong, &AlarmPolishWide},
    {"Edit16", "Button15", "Label16", QStringLiteral("Definicja wiadomości testowej"), &TestTooLong, &TestPolish},
};

struct PictureAction
{
    const char *name;
    const char *icon;
    QString caption;
};

// The device takes texts in code page 1250 without its national letters; a
// character's code is its byte in that code page. Every code above 125 is
// refused, the tilde and DEL with the letters; the braces and the bar pass.
bool holdsCodeAbove125(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 125)
            return true;
    return false;
}

QLabel *makeLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TForm3::TForm3(TForm1 &main, QWidget *parent)
    : Form(main.ui(), parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(WindowTitle);
    useCloseBoxOnly();
    buildLayout();

    for (int slot = 0; slot < layout::SlotCount; ++slot) {
        connect(slotEdits[slot], &QLineEdit::textChanged, this, [this, slot] { textFieldChange(slot); });
        connect(clearButtons[slot], &QPushButton::clicked, this, [this, slot] { clearButtonClick(slot); });
    }
    connect(Edit11, &QLineEdit::textChanged, this, &TForm3::Edit11Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm3::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TForm3::CheckBox2Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm3::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm3::SpeedButton1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm3::SpeedButton4Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm3::SpeedButton3Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm3::SpeedButton5Click);
}

void TForm3::buildLayout()
{
    for (int slot = 0; slot < layout::SlotCount; ++slot) {
        const SlotControls &s = Slots[slot];
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(s.edit));
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 72);
        nameControl(edit, s.name);
        slotEdits[slot] = edit;
        auto *button = new QPushButton(ClearCaption, this);
        button->setObjectName(QLatin1String(s.clearButton));
        // As tall as its field, so that fifteen rows fit a laptop screen.
        button->setFixedHeight(edit->sizeHint().height());
        nameControl(button, ClearCaption + QLatin1Char(' ') + s.name);
        clearButtons[slot] = button;
    }
    Edit1 = slotEdits[0];
    Edit2 = slotEdits[1];
    Edit3 = slotEdits[2];
    Edit4 = slotEdits[3];
    Edit5 = slotEdits[4];
    Edit6 = slotEdits[5];
    Edit7 = slotEdits[6];
    Edit8 = slotEdits[7];
    Edit9 = slotEdits[8];
    Edit10 = slotEdits[9];
    Edit12 = slotEdits[10];
    Edit13 = slotEdits[11];
    Edit14 = slotEdits[12];
    Edit15 = slotEdits[13];
    Edit16 = slotEdits[14];

    // A scrolling body, so that the window can still be used whole on a
    // screen too small for it; on a laptop screen it shows everything.
    auto *scroll = new FittingScrollArea(this);
    auto *content = new QWidget(scroll);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(5);

    auto *heading = makeLabel(HeadingText, "Label19", this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color: navy"));
    outer->addWidget(heading);
    outer->addWidget(makeLabel(LimitsNote, "Label20", this));

    // Each row: the name of the field, the field, its "Czyść" button.
    auto addSlotRow = [this](QGridLayout *grid, int row, int slot) {
        auto *label = makeLabel(Slots[slot].name, Slots[slot].label, this);
        label->setBuddy(slotEdits[slot]);
        grid->addWidget(label, row, 0);
        grid->addWidget(slotEdits[slot], row, 1);
        grid->addWidget(clearButtons[slot], row, 2);
    };

    auto *headerGrid = new QGridLayout;
    headerGrid->setContentsMargins(0, 0, 0, 0);
    addSlotRow(headerGrid, 0, layout::HeaderSlot);
    outer->addLayout(headerGrid);

    auto *events = new QFrame(this);
    events->setFrameShape(QFrame::StyledPanel);
    events->setFrameShadow(QFrame::Raised);
    auto *eventsLayout = new QVBoxLayout(events);
    eventsLayout->setContentsMargins(8, 4, 8, 6);
    eventsLayout->setSpacing(3);
    eventsLayout->addWidget(makeLabel(EventsHeading, "Label26", events));
    auto *eventsGrid = new QGridLayout;
    eventsGrid->setVerticalSpacing(3);
    for (int slot = 1; slot < layout::TestMessageSlot; ++slot)
        addSlotRow(eventsGrid, slot - 1, slot);
    eventsLayout->addLayout(eventsGrid);
    outer->addWidget(events);

    auto *test = new QFrame(this);
    test->setFrameShape(QFrame::StyledPanel);
    test->setFrameShadow(QFrame::Raised);
    auto *testLayout = new QGridLayout(test);
    testLayout->setContentsMargins(8, 4, 8, 6);
    testLayout->setVerticalSpacing(3);
    auto *testHeading = makeLabel(Slots[layout::TestMessageSlot].name, "Label16", test);
    testHeading->setBuddy(Edit16);
    testLayout->addWidget(testHeading, 0, 0, 1, 3);
    testLayout->addWidget(Edit16, 1, 0, 1, 2);
    testLayout->addWidget(clearButtons[layout::TestMessageSlot], 1, 2);
    CheckBox1 = new QCheckBox(TestSmsCaption, test);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(TestClipCaption, test);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    nameControl(CheckBox1, TestSmsCaption);
    nameControl(CheckBox2, TestClipCaption);
    testLayout->addWidget(CheckBox1, 2, 0, 1, 3);
    testLayout->addWidget(CheckBox2, 3, 0, 1, 3);
    Edit11 = new QLineEdit(test);
    Edit11->setObjectName(QStringLiteral("Edit11"));
    Edit11->setMaximumWidth(Edit11->fontMetrics().averageCharWidth() * 8);
    nameControl(Edit11, IndexCaption);
    auto *indexLabel = makeLabel(IndexCaption, "Label11", test);
    indexLabel->setBuddy(Edit11);
    testLayout->addWidget(indexLabel, 4, 0);
    testLayout->addWidget(Edit11, 4, 1, Qt::AlignLeft);
    outer->addWidget(test);

    const PictureAction actions[] = {
        {"SpeedButton2", "icon_back", QStringLiteral("Wstecz")},
        {"SpeedButton1", "icon_factory", QStringLiteral("Przywrócenie komunikatów fabrycznych")},
        {"SpeedButton4", "icon_write", QStringLiteral("Zapis ustawień do urządzenia")},
        {"SpeedButton3", "icon_save", QStringLiteral("Zapis szablonu na dysk")},
        {"SpeedButton5", "icon_exit", QStringLiteral("WYJŚCIE")},
    };
    QToolButton **const targets[] = {&SpeedButton2, &SpeedButton1, &SpeedButton4, &SpeedButton3,
                                     &SpeedButton5};
    auto *buttonRow = new QHBoxLayout;
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        QToolButton *button = makePictureButton(QLatin1String(actions[i].icon), actions[i].caption, this);
        button->setObjectName(QLatin1String(actions[i].name));
        *targets[i] = button;
        auto *caption = new QLabel(actions[i].caption, this);
        captionButton(caption, button);
        caption->setWordWrap(true);
        caption->setMaximumWidth(button->width() * 3);
        buttonRow->addWidget(button);
        buttonRow->addWidget(caption);
    }
    buttonRow->addStretch();
    outer->addLayout(buttonRow);

    scroll->setWidget(content);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(scroll);
}

void TForm3::FormActivate()
{
    // Every box the window raises takes the activation away and gives it
    // back, so this runs in the middle of the user's typing; a field that
    // already shows its text keeps its caret.
    const DeviceSettings &settings = m_main.deviceSettings;
    for (int slot = 0; slot < layout::SlotCount; ++slot) {
        const QString text = cp1250::toUnicode(settings.slotText(slot));
        if (slotEdits[slot]->text() != text)
            slotEdits[slot]->setText(text);
    }
}

void TForm3::FormDeactivate()
{
    storeTexts();
    m_main.deviceSettings.testMode = std::uint8_t(testModeFromBoxes());
}

void TForm3::storeTexts()
{
    DeviceSettings &settings = m_main.deviceSettings;
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        settings.slotText(slot) = cp1250::fromUnicode(slotEdits[slot]->text());
    settings.testUserIndex = cp1250::fromUnicode(Edit11->text());
}

void TForm3::textFieldChange(int slot)
{
    QLineEdit *edit = slotEdits[slot];
    const QString text = edit->text();
    // Putting the accepted text back changes the field once more; that text
    // has passed already and stands as it is.
    if (text == m_accepted[slot])
        return;

    // The field holds what the device will get: a character that code page
    // 1250 cannot hold (pasted from elsewhere) is a "?" there, so it becomes
    // one here at once, and the rule then judges that text, nested in this
    // change.
    const QByteArray bytes = cp1250::fromUnicode(text);
    const QString held = cp1250::toUnicode(bytes);
    if (held != text) {
        const qsizetype caret = cp1250::length(text.left(edit->cursorPosition()));
        edit->setText(held);
        if (edit->text() == held)
            edit->setCursorPosition(int(caret));
        return;
    }

    if (bytes.size() > layout::slotLimit(slot))
        refuseText(slot, *Slots[slot].tooLong);
    else if (!m_accepted[slot].isEmpty() && holdsCodeAbove125(bytes))
        refuseText(slot, *Slots[slot].polish);
    m_accepted[slot] = edit->text();
}

// The field gets its accepted text back before the box comes up: the box
// takes the activation away and the window then stores its fields, which
// must never carry a refused text into the settings.
void TForm3::refuseText(int slot, const QString &message)
{
    QLineEdit *edit = slotEdits[slot];
    const QString &accepted = m_accepted[slot];
    // Leave the caret where it stood before the refused typing or pasting.
    const qsizetype grown = edit->text().size() - accepted.size();
    const qsizetype caret = qBound<qsizetype>(0, edit->cursorPosition() - qMax<qsizetype>(grown, 0),
                                              accepted.size());
    edit->setText(accepted);
    edit->setCursorPosition(int(caret));
    ui().errorBox(message);
}

void TForm3::Edit11Change()
{
    // The parameters window fills this field from the settings before it
    // arms the check; what it puts in is not the user's entry.
    if (!m_main.indexCheckArmed || Edit11->text().isEmpty())
        return;
    const auto refusal = editor_rules::testIndex(
        Edit11->text(), [this](int user) { return !m_main.Form2->userNumberBox(user)->text().isEmpty(); });
    if (refusal)
        refuseIndex(*refusal);
}

// Emptied before the box, for the same reason as a refused text.
void TForm3::refuseIndex(const QString &message)
{
    Edit11->clear();
    ui().errorBox(message);
}

void TForm3::CheckBox1Click()
{
    if (CheckBox1->isChecked()) {
        CheckBox2->setChecked(false);
        setBoxEnabled(Edit11, true);
    } else {
        setBoxEnabled(Edit11, false);
    }
}

void TForm3::CheckBox2Click()
{
    if (CheckBox2->isChecked()) {
        CheckBox1->setChecked(false);
        setBoxEnabled(Edit11, true);
    } else {
        setBoxEnabled(Edit11, false);
    }
}

int TForm3::testModeFromBoxes() const
{
    if (CheckBox1->isChecked())
        return 1;
    if (CheckBox2->isChecked())
        return 2;
    return 0;
}

void TForm3::clearButtonClick(int slot)
{
    slotEdits[slot]->clear();
}

void TForm3::SpeedButton1Click()
{
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        slotEdits[slot]->setText(cp1250::toUnicode(fallbackSlotText(slot)));
}

void TForm3::SpeedButton2Click()
{
    storeTexts();
    // The message step only informs: a text it cannot write leaves its slot
    // empty, and going back goes on regardless.
    zapisz_komunikaty();
    m_main.deviceSettings.testMode = std::uint8_t(testModeFromBoxes());
    closeForm();
}

void TForm3::SpeedButton5Click()
{
    ui().exitProgram();
}
