// A game may not see the shell.
#include "shell/GateSence.h"
