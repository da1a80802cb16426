// The layer under the games may not see the shell.
#include "shell/GateSence.h"
