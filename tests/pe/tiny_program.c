/* The smallest Windows program the cross linker makes, for the PE writer's tests: a window
   program (-mwindows) with its symbols stripped (-s), as the installer's programs are linked. */
int main(void) { return 0; }
