// Class and interface identifiers of the shell, and the registration of its link class with
// COM. The registration sits beside the class identifier on purpose: a program that asks
// for a shell link names CLSID_ShellLink, which links this file, and with it the
// registration, into the program.
#include "win/shell.h"

#include "com/class_table.h"
#include "shell/shell_link.h"

const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

const bool link_class_registered = [] {
    winsim::com::register_class({CLSID_ShellLink, CLSCTX_INPROC_SERVER, &winsim::shell::ShellLink::create});
    return true;
}();

}  // namespace
