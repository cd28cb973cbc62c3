#include "ui/MorvanelExtensions.h"

// Everything is inline; this unit keeps the header compiling on its own.
