#pragma once

#include "app/form.h"

#include <QString>

#include <array>

class QCheckBox;
class QLineEdit;
class QToolButton;
class RadioGroup;
class TForm1;
struct DeviceSettings;

// The parameters window: SMS centre and operator presets, user numbers,
// input mask, outputs, balance reporting, ECHO and the daily SMS limit.
// It fills itself from the settings each time it becomes active and stores
// back each time it stops being active; most fields check themselves as
// they change.
class TForm2 : public Form
{
    Q_OBJECT

public:
    explicit TForm2(TForm1 &main, QWidget *parent = nullptr);

    // ---- components ---------------------------------------------------------
    RadioGroup *radiogroup6 = nullptr;       // operator: ORANGE, ERA, PLUS, PLAY, INNY
    QLineEdit *Edit7 = nullptr;              // SMS centre
    QLineEdit *Edit8 = nullptr;              // user numbers 1..4
    QLineEdit *Edit9 = nullptr;
    QLineEdit *Edit10 = nullptr;
    QLineEdit *Edit11 = nullptr;
    QToolButton *SpeedButton4 = nullptr;     // masks
    std::array<QCheckBox *, 8> inputBoxes{}; // CheckBox21..CheckBox28 (wej1..wej8)
    QCheckBox *CheckBox21 = nullptr;
    QCheckBox *CheckBox22 = nullptr;
    QCheckBox *CheckBox23 = nullptr;
    QCheckBox *CheckBox24 = nullptr;
    QCheckBox *CheckBox25 = nullptr;
    QCheckBox *CheckBox26 = nullptr;
    QCheckBox *CheckBox27 = nullptr;
    QCheckBox *CheckBox28 = nullptr;
    RadioGroup *RadioGroup2 = nullptr;       // output 1 permanent: AKTYWNE, NIEAKTYWNE
    RadioGroup *RadioGroup3 = nullptr;       // output 2 permanent
    RadioGroup *RadioGroup4 = nullptr;       // output 1 automatic: TAK, NIE
    RadioGroup *RadioGroup5 = nullptr;       // output 2 automatic
    QLineEdit *Edit5 = nullptr;              // output 1 seconds
    QLineEdit *Edit12 = nullptr;             // output 2 seconds
    QCheckBox *CheckBox20 = nullptr;         // "Informacja ilościowa:"
    QLineEdit *Edit4 = nullptr;              // SMS count
    QCheckBox *CheckBox10 = nullptr;         // "Informacja czasowa"
    QLineEdit *Edit3 = nullptr;              // days
    QCheckBox *CheckBox9 = nullptr;          // "Informuj o stanie konta"
    QLineEdit *Edit2 = nullptr;              // balance check code
    QCheckBox *CheckBox17 = nullptr;         // ECHO
    QLineEdit *Edit1 = nullptr;              // daily SMS limit
    QToolButton *SpeedButton2 = nullptr;     // back
    QToolButton *SpeedButton3 = nullptr;     // factory settings
    QToolButton *SpeedButton1 = nullptr;     // to the messages window

    // ---- handlers -------------------------------------------------------------
    void FormActivate() override;
    void FormDeactivate() override;
    bool boxesDeactivate() const override;
    // The settings record's fields as the controls show them, as the store
    // on deactivation takes them (the settings sheet prints them so).
    void storeInto(DeviceSettings &settings) const;
    void wyswietl_nastawy();
    void RadioGroup6Click();
    void Edit7Change();
    void RadioGroup2Click();
    void RadioGroup3Click();
    void RadioGroup4Click();
    void RadioGroup5Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    // field checks
    void Edit8Change();
    void Edit9Change();
    void Edit10Change();
    void Edit11Change();
    void Edit2Change();
    void CheckBox9Click();
    void CheckBox20Click();
    void CheckBox10Click();
    void Edit4Change();
    void Edit3Change();
    void Edit1Change();
    void Edit5Change();
    void Edit12Change();

    QLineEdit *userNumberBox(int user) const;   // Edit8..Edit11 for users 1..4

private:
    // radiogroup6 items
    enum Operator { Orange = 0, Era = 1, Plus = 2, Play = 3, Inny = 4 };
    struct Preset
    {
        QString number;   // SMS centre
        QString code;     // balance check code; empty when the operator has none
    };
    static const std::array<Preset, 4> &presets();   // ORANGE, ERA, PLUS, PLAY
    static int presetFor(const QString &number);      // -1: no operator's number

    void buildLayout();
    void connectReactions();

    static QString shown(const QByteArray &text);
    static QByteArray stored(const QLineEdit *box);

    void permanentClick(RadioGroup *permanent, RadioGroup *automatic, QLineEdit *seconds);
    void automaticClick(RadioGroup *permanent, RadioGroup *automatic, QLineEdit *seconds);

    void userNumberChange(int user);
    void driveTimeChange(QLineEdit *seconds, RadioGroup *automatic, int output);

    TForm1 &m_main;
    // Set while the window fills its controls from the settings on activation.
    bool m_filling = false;
    // The user-number check turned the test SMS off since the last store.
    bool m_testTargetCleared = false;
};
