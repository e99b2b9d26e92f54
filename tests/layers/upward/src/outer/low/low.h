/* Declares low(), which takes no arguments and returns high()'s result. */
int low();
