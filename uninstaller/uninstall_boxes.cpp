// The texts of the uninstaller and the boxes that show them.
#include "uninstaller/uninstall_boxes.h"

#include "core/file_removal.h"
#include "core/install_state.h"
#include "core/manifest.h"

static const char TITLE_FORMAT[] = "Uninstall %s";
static const char QUESTION_FORMAT[] =
    "Do you want to completely remove %s and all of its components from your computer?";
static const char NOT_INSTALLED_FORMAT[] = "%s is not installed on this computer.";
static const char ADMINISTRATOR_FORMAT[] =
    "%s can only be removed by an administrator.\r\n\r\nPlease log on as an administrator and try again.";
static const char DAMAGED_TEXT[] =
    "This uninstaller is damaged and cannot tell what to remove, so nothing was changed.\r\n\r\n"
    "Run the product's setup program again to repair it.";
static const char REMOVED_FORMAT[] = "%s was removed from your computer.";
static const char FOLDER_KEPT_FORMAT[] =
    "%s was removed from your computer.\r\n\r\nThe folder %s holds other files, so it was kept.";
static const char FOLDER_LEFT_ALONE_FORMAT[] =
    "%s was removed from your computer, except its files in the folder %s:\r\n"
    "that folder is reached through a link, so nothing in it was touched.";

// wsprintfA writes at most 1024 characters with the terminator.
const int BOX_TEXT_SIZE = 1024;
const int BOX_TITLE_SIZE = 16 + PRODUCT_NAME_SIZE;

static int ShowBox(LPCSTR text, UINT style)
{
    char title[BOX_TITLE_SIZE];
    wsprintfA(title, TITLE_FORMAT, Manifest.ProductName);
    return MessageBoxA(NULL, text, title, style);
}

// A box whose text names the product.
static int ShowProductBox(LPCSTR format, UINT style)
{
    char text[BOX_TEXT_SIZE];
    wsprintfA(text, format, Manifest.ProductName);
    return ShowBox(text, style);
}

BOOL ConfirmRemoval(void)
{
    return ShowProductBox(QUESTION_FORMAT, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ShowNotInstalled(void)
{
    ShowProductBox(NOT_INSTALLED_FORMAT, MB_OK | MB_ICONINFORMATION);
}

void ShowDamaged(void)
{
    MessageBoxA(NULL, DAMAGED_TEXT, "Uninstall", MB_OK | MB_ICONERROR);
}

void ShowAdministratorNeeded(void)
{
    ShowProductBox(ADMINISTRATOR_FORMAT, MB_OK | MB_ICONWARNING);
}

void ShowRemoved(int programFolder)
{
    if (programFolder == PROGRAM_FOLDER_REMOVED) {
        ShowProductBox(REMOVED_FORMAT, MB_OK | MB_ICONINFORMATION);
        return;
    }
    LPCSTR format = programFolder == PROGRAM_FOLDER_KEPT ? FOLDER_KEPT_FORMAT : FOLDER_LEFT_ALONE_FORMAT;
    char text[BOX_TEXT_SIZE];
    wsprintfA(text, format, Manifest.ProductName, InstallState.ProgramDir);
    ShowBox(text, MB_OK | MB_ICONINFORMATION);
}
