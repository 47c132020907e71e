#pragma once

#include <QString>
#include <QStringList>

// What the simulator was asked to do on its command line. Fault counts are
// 1-based; 0 means the fault is off.
struct SimOptions
{
    QString port = QStringLiteral("COM16");
    QString templateFile;           // initial settings; blank (0xFF) when empty
    QString saveFile;               // settings written here on exit
    QString makeSample;             // write the sample template here and stop
    bool printLink = false;
    bool help = false;
    bool version = false;

    int dropAnswer = 0;
    int corruptAnswer = 0;
    int lateMs = 0;                 // the device takes no frame while an answer waits
    int lateAllMs = 0;              // the device answers every frame, each one late
    int splitAnswer = 0;
    int silentAfter = 0;
    int vanishAfter = 0;
    int mangleStore = 0;
    // When set, the answer faults (drop, corrupt, split) come again every
    // N answers after their first one.
    int every = 0;
    // The device starts switched off: silent until switched on.
    bool off = false;
    // In place of its hello the device sends bytes that form no frame, as
    // another device would (noise), or a frame whose check fails (badCheck).
    bool noise = false;
    bool badCheck = false;
};

// Parses the arguments (argv[0] excluded). On a bad argument returns false
// and says why in error.
bool parseSimOptions(const QStringList &args, SimOptions &options, QString &error);

QString simUsage();
