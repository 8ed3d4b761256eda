// Test trees deeper than the system's path limit: the shared RemoveTreeAt removes them.
#pragma once

#include "tests/support/scratch_folder.h"
