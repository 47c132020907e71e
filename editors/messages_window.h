#pragma once

#include "app/form.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TForm1;

// The alarm messages window: the message header, the thirteen alarm
// messages, the test message and the test signal. Writing to the device and
// saving a template start here, both after building the image.
class TForm3 : public Form
{
    Q_OBJECT

public:
    explicit TForm3(TForm1 &main, QWidget *parent = nullptr);

    // ---- components ---------------------------------------------------------
    // The fifteen text fields in slot order: Edit1 (header), Edit2..Edit10
    // (alarm messages 1..9), Edit12..Edit15 (alarm messages 10..13), Edit16
    // (test message).
    std::array<QLineEdit *, 15> slotEdits{};
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QLineEdit *Edit10 = nullptr;
    QLineEdit *Edit12 = nullptr;
    QLineEdit *Edit13 = nullptr;
    QLineEdit *Edit14 = nullptr;
    QLineEdit *Edit15 = nullptr;
    QLineEdit *Edit16 = nullptr;
    // "Czyść" buttons in slot order (Button14 for the header, Button1..Button13
    // for the alarm messages, Button15 for the test message).
    std::array<QPushButton *, 15> clearButtons{};
    QCheckBox *CheckBox1 = nullptr;    // "Wysyłanie wiadomości testowej "
    QCheckBox *CheckBox2 = nullptr;    // "Wysyłanie sygnału CLIP"
    QLineEdit *Edit11 = nullptr;       // user index 1..4
    QToolButton *SpeedButton2 = nullptr;   // back
    QToolButton *SpeedButton1 = nullptr;   // factory texts
    QToolButton *SpeedButton4 = nullptr;   // write to the device
    QToolButton *SpeedButton3 = nullptr;   // save template
    QToolButton *SpeedButton5 = nullptr;   // exit
    static inline const QString SaveDialog1Filter = QStringLiteral("sbn|sbn");

    bool buildFailed = false;

    // ---- handlers -------------------------------------------------------------
    void FormActivate() override;      // load the fifteen texts
    void FormDeactivate() override;    // store texts, index, test mode
    void textFieldChange(int slot);    // Edit1Change..Edit16Change (not Edit11)
    void Edit11Change();               // the index rule
    void CheckBox1Click();
    void CheckBox2Click();
    void clearButtonClick(int slot);   // Button1Click..Button15Click
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();

    // The image build and its message step.
    // Returns false when a drive time that is not an integer ended the whole
    // action (its box has been shown); otherwise buildFailed tells.
    bool zapisz_nastawy();
    void zapisz_komunikaty();

    // 0 none, 1 test SMS, 2 CLIP signal, from the two check boxes.
    int testModeFromBoxes() const;

private:
    void buildLayout();
    void storeTexts();                  // the fifteen texts and the index text
    void refuseText(int slot, const QString &message);
    void refuseIndex(const QString &message);

    TForm1 &m_main;
    std::array<QString, 15> m_accepted;   // each field's previously accepted text
    bool m_closeAfterAction = false;      // a build failure sends the user back
};
