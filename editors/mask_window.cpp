/*
 * Builds and drives the window of SMS and RING input masks: two framed grids of check boxes, with
 * a pair of rows for each user and a column for each mask entry. Each box is stored in CheckBox at
 * the number boxNumber gives, and box() finds it again the same way. FormActivate copies every
 * mask row from the main window's deviceSettings into the boxes. store writes the checked states
 * back as 1 or 0, and it runs both when the window closes and when the back button is pressed.
 */
#include "editors/mask_window.h"

#include "app/main_window.h"
#include "app/picture_button.h"
#include "settings/image_layout.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int Grids = 2;     // 0: SMS, 1: RING
constexpr int Users = 4;
constexpr int Entries = int(layout::MaskEntries);   // wej1..wej8, zas, limit SMS

// Users count from 1 and entries from 0. For example, grid 1, user 4, entry 9 gives 40 + 30 + 9 +
// 1 = 80, the last element of the 81-element CheckBox array.
int boxNumber(int grid, int user, int entry)
{
    return 40 * grid + 10 * (user - 1) + entry + 1;
}

const QString &columnLabel(int entry)
{
    static const QString labels[Entries] = {
        QStringLiteral("wej1"), QStringLiteral("wej2"), QStringLiteral("wej3"),
        QStringLiteral("wej4"), QStringLiteral("wej5"), QStringLiteral("wej6"),
        QStringLiteral("wej7"), QStringLiteral("wej8"), QStringLiteral("zas"),
        QStringLiteral("limit SMS"),
    };
    // entry must lie in 0..Entries-1; the index is used as given.
    return labels[entry];
}

} // namespace

TForm12::TForm12(TForm1 &main, QWidget *parent)
    : Form(main.ui(), parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("DEFINIOWANIE MASEK WEJ ŚĆ DO WYSY ŁANIA SMS I RING"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    const QString headings[Grids] = {QStringLiteral("MASKA WEJŚĆ SMS"),
                                     QStringLiteral("MASKA WEJŚĆ RING")};
    const QString gridNames[Grids] = {QStringLiteral("SMS"), QStringLiteral("RING")};
    for (int grid = 0; grid < Grids; ++grid)
        outer->addWidget(buildGrid(grid, headings[grid], gridNames[grid]));

    auto *bottom = new QHBoxLayout;
    const QString back = QStringLiteral("Wstecz");
    SpeedButton1 = makePictureButton(QStringLiteral("icon_back"), back, this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    auto *caption = new QLabel(back, this);
    captionButton(caption, SpeedButton1);
    bottom->addWidget(SpeedButton1);
    bottom->addWidget(caption);
    bottom->addStretch();
    outer->addLayout(bottom);
    outer->addStretch();

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm12::SpeedButton1Click);
}

QWidget *TForm12::buildGrid(int grid, const QString &heading, const QString &gridName)
{
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *layout = new QGridLayout(frame);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(0);

    auto *title = new QLabel(heading, frame);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    // The title spans the user-label column plus one column per entry.
    layout->addWidget(title, 0, 0, 1, Entries + 1);

    QFont rowFont = font();
    rowFont.setPointSize(rowFont.pointSize() + 4);
    rowFont.setBold(true);
    for (int user = 1; user <= Users; ++user) {
        const QString rowName = QStringLiteral("U%1").arg(user);
        auto *rowLabel = new QLabel(rowName, frame);
        rowLabel->setFont(rowFont);
        // Each user takes two grid rows, boxes above and their column labels below. User 1 gets
        // rows 1 and 2, user 4 rows 7 and 8, and row 0 holds the title.
        const int row = 1 + 2 * (user - 1);
        // The U label spans both rows of its user.
        layout->addWidget(rowLabel, row, 0, 2, 1, Qt::AlignVCenter);
        for (int entry = 0; entry < Entries; ++entry) {
            const int number = boxNumber(grid, user, entry);
            auto *box = new QCheckBox(frame);
            box->setObjectName(QStringLiteral("CheckBox%1").arg(number));
            nameControl(box, gridName + QLatin1Char(' ') + rowName + QLatin1Char(' ')
                                 + columnLabel(entry));
            // Recorded by number so that box() and the load and store loops can reach every box
            // built here.
            CheckBox[number] = box;
            layout->addWidget(box, row, entry + 1, Qt::AlignHCenter);
            auto *label = new QLabel(columnLabel(entry), frame);
            label->setContentsMargins(0, 0, 0, 6);   // keeps the user rows apart
            layout->addWidget(label, row + 1, entry + 1, Qt::AlignHCenter);
        }
    }
    return frame;
}

QCheckBox *TForm12::box(int grid, int user, int entry) const
{
    return CheckBox[boxNumber(grid, user, entry)];
}

DeviceSettings::MaskRow &TForm12::maskRow(int grid, int user)
{
    DeviceSettings &s = m_main.deviceSettings;
    // The user number indexes the mask arrays directly, so indices 1 to 4 are all used.
    return grid == 0 ? s.smsMasks[user] : s.ringMasks[user];
}

void TForm12::FormActivate()
{
    for (int grid = 0; grid < Grids; ++grid)
        for (int user = 1; user <= Users; ++user) {
            const DeviceSettings::MaskRow &row = maskRow(grid, user);
            for (int entry = 0; entry < Entries; ++entry)
                box(grid, user, entry)->setChecked(row[entry] == 1);
        }
}

// Entry 10 of each row is a spare the window never shows; it keeps its value.
void TForm12::store()
{
    for (int grid = 0; grid < Grids; ++grid)
        for (int user = 1; user <= Users; ++user) {
            DeviceSettings::MaskRow &row = maskRow(grid, user);
            for (int entry = 0; entry < Entries; ++entry)
                row[entry] = box(grid, user, entry)->isChecked() ? 1 : 0;
        }
}

// Closing the window keeps the boxes' state just as the back button does.
void TForm12::FormClose()
{
    store();
}

void TForm12::SpeedButton1Click()
{
    // The boxes are stored before closing so that the settings hold what the window showed.
    store();
    closeForm();
}
