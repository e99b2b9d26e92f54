/* Declares high(), which low() and outer() call for their result. */
int high();
