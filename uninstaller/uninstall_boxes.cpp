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
static const char FOLDER_MISSING_FORMAT[] =
    "%s was removed from the list of installed programs, but its folder %s was not found, so nothing "
    "in it was removed. If you moved that folder, its files are still where you moved them.";
static const char FILES_LEFT_FORMAT[] =
    "\r\n\r\nThe folder %s was kept: it holds %u file(s) that the installation did not put there, or that "
    "changed since.";
static const char FOLDER_KEPT_FORMAT[] = "\r\n\r\nThe folder %s was kept: it was there before the installation.";
static const char OTHER_FILES_FORMAT[] = "\r\n\r\nThe folder %s holds other files, so it was kept.";
static const char KEPT_ELSEWHERE_FORMAT[] =
    "\r\n\r\n%u file(s) that changed after the installation were kept, such as %s.";
static const char NOT_REMOVED_FORMAT[] =
    "%s could not be removed completely: %u of its files could not be removed, such as %s. Close the "
    "programs that may be using them, then run the uninstaller again.";
static const char LEFT_ALONE_FORMAT[] =
    "%s could not be removed completely: nothing in its folder %s was touched, since that folder is "
    "reached through a link or is a drive's root or a folder of the system.";
static const char STILL_LISTED_FORMAT[] = "\r\n\r\n%s stays in the list of installed programs.";

// wsprintfA writes at most 1024 characters with the terminator a call; a text has at most
// three parts.
const int BOX_TEXT_SIZE = 2048;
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

void ShowRemoved(void)
{
    char text[BOX_TEXT_SIZE];
    LPSTR end = text;
    if (Removal.ProgramFolder == PROGRAM_FOLDER_MISSING) {
        end += wsprintfA(end, FOLDER_MISSING_FORMAT, Manifest.ProductName, InstallState.ProgramDir);
    } else {
        end += wsprintfA(end, REMOVED_FORMAT, Manifest.ProductName);
    }
    if (Removal.ProgramFolder == PROGRAM_FOLDER_KEPT) {
        if (!Removal.Logged) {
            end += wsprintfA(end, OTHER_FILES_FORMAT, InstallState.ProgramDir);
        } else if (Removal.FilesLeft > 0) {
            end += wsprintfA(end, FILES_LEFT_FORMAT, InstallState.ProgramDir, Removal.FilesLeft);
        } else {
            end += wsprintfA(end, FOLDER_KEPT_FORMAT, InstallState.ProgramDir);
        }
    }
    if (Removal.KeptElsewhere > 0) {
        wsprintfA(end, KEPT_ELSEWHERE_FORMAT, Removal.KeptElsewhere, Removal.FirstKeptElsewhere);
    }
    ShowBox(text, MB_OK | (Removal.ProgramFolder == PROGRAM_FOLDER_MISSING ? MB_ICONWARNING : MB_ICONINFORMATION));
}

void ShowNotRemoved(void)
{
    char text[BOX_TEXT_SIZE];
    LPSTR end = text;
    if (Removal.Failed > 0) {
        end += wsprintfA(end, NOT_REMOVED_FORMAT, Manifest.ProductName, Removal.Failed, Removal.FirstFailed);
    } else {
        end += wsprintfA(end, LEFT_ALONE_FORMAT, Manifest.ProductName, InstallState.ProgramDir);
    }
    wsprintfA(end, STILL_LISTED_FORMAT, Manifest.ProductName);
    ShowBox(text, MB_OK | MB_ICONWARNING);
}
