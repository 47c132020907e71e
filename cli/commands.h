#pragma once

#include <QStringList>

// The subcommands of telmira-cli. Each takes its own arguments (without the
// program and command names) and returns the exit status.
namespace commands {

int show(const QStringList &args);
int check(const QStringList &args);
int diff(const QStringList &args);
int read(const QStringList &args);
int write(const QStringList &args);
int ports(const QStringList &args);
int build(const QStringList &args);
int set(const QStringList &args);
// Listens on every port for the device's hello (cli/find_command.cpp).
int find(const QStringList &args);
// The settings sheet (cli/sheet_command.cpp).
int sheet(const QStringList &args);

// The help of the program, or of one command (empty: the program's).
QString help(const QString &command = QString());

} // namespace commands
