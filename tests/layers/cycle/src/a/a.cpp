// Defines a as a function without input that returns constant 1.
int a() { return 1; }
