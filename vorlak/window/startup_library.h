/** @file startup_library.h The library's start and stop now live above the controls (they install the window core's controls); this name stays for its includers. */
#pragma once
#include "vorlak/dialog/startup_library.h"
