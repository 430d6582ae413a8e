#include "platform/Host.h"
#include "shell/CommandLine.h"
#include "shell/Entry.h"

int main(int argc, char* argv[])
{
    const CommandLine options = parseCommandLine(argc, argv);
    if (options.action != CommandLine::Action::play) {
        return answerCommandLine(options);
    }
    // Through the host, so the browser can show its end page as the desktop
    // exits.
    endProgram(runGame(options));
}
