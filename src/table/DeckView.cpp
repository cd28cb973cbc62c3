#include "table/DeckView.h"
