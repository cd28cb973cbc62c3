#pragma once

// The ground floor moved to engine/base; this path stays for code written against it.
#include "engine/base/Log.h"
