// Keeps the library non-empty while its parts arrive; names the stand-in for diagnostics.
extern const char * const g_hostName = "Dovaline host layer (POSIX, SDL2, OpenGL)";
