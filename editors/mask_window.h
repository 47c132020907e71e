#pragma once

#include "app/form.h"
#include "settings/device_settings.h"

#include <array>

class QCheckBox;
class QToolButton;
class TForm1;

// The input mask window: for each of the four users, which of the ten
// signals make the device send an SMS (upper grid) and ring (lower grid).
class TForm12 : public Form
{
    Q_OBJECT

public:
    explicit TForm12(TForm1 &main, QWidget *parent = nullptr);

    // CheckBox1..CheckBox80: number = 40*g + 10*(user-1) + entry + 1,
    // g = 0 for the SMS grid and 1 for the RING grid. Element 0 is unused.
    std::array<QCheckBox *, 81> CheckBox{};
    QToolButton *SpeedButton1 = nullptr;   // back

    QCheckBox *box(int grid, int user, int entry) const;

    void FormActivate() override;   // load
    void FormClose() override;      // store
    void SpeedButton1Click();

private:
    QWidget *buildGrid(int grid, const QString &heading, const QString &gridName);
    DeviceSettings::MaskRow &maskRow(int grid, int user);   // grid 0: SMS, 1: RING
    void store();

    TForm1 &m_main;
};
