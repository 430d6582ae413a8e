#include "shell/Entry.h"

int main()
{
    return runGame();
}
