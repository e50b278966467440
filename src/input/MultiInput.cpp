#include "input/MultiInput.h"
