/*
 * Defines a by calling b and returning its result unchanged.
 */
#include "b/b.h"
int a() { return b(); }
