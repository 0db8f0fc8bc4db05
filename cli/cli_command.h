#pragma once
// Each command of orlavo-cli lives in its own cmd_*.cpp and registers itself
// with a static CliCommandRegistrar, so commands are added without touching main.
#include <QStringList>
#include <functional>
#include <vector>

// Exit statuses (sysexits.h): usage 64, data (reading failure) 65, service unavailable (an error
// status or no connection) 69, internal fault 70, cannot create a file 73, temporary failure
// (time-out) 75, no permission (the service refused the sign-in) 77.
enum CliExit {
    ExitOk = 0,
    ExitFailure = 1,
    ExitUsage = 64,
    ExitData = 65,
    ExitUnavailable = 69,
    ExitSoftware = 70,
    ExitCantCreate = 73,
    ExitTempFail = 75,
    ExitNoPermission = 77,
};

struct CliCommand {
    const char *name;
    const char *synopsis; // e.g. "decode RECORD"
    const char *help; // one line
    // Runs inside a started QCoreApplication with settings already loaded;
    // args are the words after the command name. Returns the exit status.
    std::function<int(const QStringList &args)> run;
};

std::vector<CliCommand> &cliCommands();

struct CliCommandRegistrar {
    explicit CliCommandRegistrar(CliCommand command) { cliCommands().push_back(std::move(command)); }
};
