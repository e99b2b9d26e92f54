/*
 * Defines high() as the constant 2, without calling another function.
 */
#include "outer/low/low.h"
int high() { return 2; }
