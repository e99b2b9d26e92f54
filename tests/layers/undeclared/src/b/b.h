/* Declares b so that a.cpp compiles against it without seeing its body. */
int b();
