/*
 * Implements low() by forwarding to high(), so it returns 2.
 */
#include "outer/high/high.h"
int low() { return high(); }
