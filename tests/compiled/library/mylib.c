/* The library that foreign-handler tests bind to by name ("c:mylib>myfunc") and by path. */
int myfunc(int value) { return value * 10; }
