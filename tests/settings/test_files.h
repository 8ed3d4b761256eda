// A scratch folder per test, removed afterwards, and whole files read and written.
#pragma once

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
