#include "platform/Host.h"
#include "shell/Entry.h"

int main()
{
    // Through the host, so the browser can show its end page as the desktop
    // exits.
    endProgram(runGame());
}
