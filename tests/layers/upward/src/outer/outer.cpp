/*
 * Implements outer() by returning what high() returns, which is 2.
 */
#include "outer/high/high.h"
int outer() { return high(); }
