// Where Windows starts the program. The C run-time's own start-up is left out: the installer
// needs nothing it prepares (no arguments, environment, static constructors or exit
// handlers), and without it the program is some 6 KB smaller. The run-time's functions come
// from msvcrt.dll, which sets itself up when it is loaded.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

// Visible outside its unit even when the program is compiled as one (-fwhole-program), for
// the linker to start it.
extern "C" __attribute__((externally_visible)) void WinMainEntry(void)
{
    STARTUPINFOA startup;
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    int showCommand = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
    ExitProcess((UINT)WinMain(GetModuleHandleA(NULL), NULL, GetCommandLineA(), showCommand));
}
