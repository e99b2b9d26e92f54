// Defines b as the constant 2, which a passes on.
int b() { return 2; }
