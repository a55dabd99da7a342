#include "game/update.h"

void UpdateProc() {}
