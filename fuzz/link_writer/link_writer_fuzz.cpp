// Any texts and numbers as what the installer hands the shell link object: a target, a
// working folder, a description, arguments, an icon, a relative path and the link's own name
// under C:\. A link that saves loads back into a new object with everything it was given;
// the target comes back whenever it lies on a drive of the machine.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "require.h"
#include "scratch_machine.h"

namespace {

using fuzz_support::require;

constexpr std::size_t kHeaderSize = 7;   // hotkey (2 bytes), show command (1), icon index (4)
constexpr int kTextRoom = 2048;          // more than any text the object keeps

// What was handed to the object, and what it accepted.
struct LinkInput {
    WORD hotkey = 0;
    int show_command = 0;
    int icon_index = 0;
    std::string target, folder, description, arguments, icon, relative, name;
};

// The input's texts: zero bytes end each of them, a missing one is empty.
LinkInput read_input(const std::uint8_t* data, std::size_t size) {
    LinkInput in;
    in.hotkey = static_cast<WORD>(data[0] | (data[1] << 8));
    in.show_command = data[2];
    std::uint32_t icon_index;
    std::memcpy(&icon_index, data + 3, sizeof icon_index);
    in.icon_index = static_cast<int>(icon_index);
    std::string* texts[] = {&in.target, &in.folder, &in.description, &in.arguments,
                            &in.icon, &in.relative, &in.name};
    std::size_t at = kHeaderSize;
    for (std::string* text : texts) {
        if (at > size) break;
        const auto* begin = reinterpret_cast<const char*>(data + at);
        const std::size_t length = strnlen(begin, size - at);
        text->assign(begin, length);
        at += length + 1;
    }
    return in;
}

std::string text_of(HRESULT (STDMETHODCALLTYPE IShellLinkA::*get)(LPSTR, int), IShellLinkA* link) {
    std::vector<char> buffer(kTextRoom);
    require(SUCCEEDED((link->*get)(buffer.data(), kTextRoom)));
    return buffer.data();
}

// Each setter either takes the text or refuses it and keeps the empty one.
void require_kept(const std::string& got, const std::string& given, HRESULT set) {
    require(got == (SUCCEEDED(set) ? given : std::string()));
}

void check_loaded(IShellLinkA* link, const LinkInput& in, const HRESULT set[6]) {
    char path[kTextRoom];
    require(SUCCEEDED(link->GetPath(path, kTextRoom, nullptr, 0)));
    if (*path) require(SUCCEEDED(set[0]) && in.target == path);
    if (SUCCEEDED(set[0]) && (in.target.rfind("C:\\", 0) == 0 || in.target.rfind("c:\\", 0) == 0))
        require(in.target == path);
    require_kept(text_of(&IShellLinkA::GetWorkingDirectory, link), in.folder, set[1]);
    require_kept(text_of(&IShellLinkA::GetDescription, link), in.description, set[2]);
    require_kept(text_of(&IShellLinkA::GetArguments, link), in.arguments, set[3]);
    char icon[kTextRoom];
    int icon_index = -1;
    require(SUCCEEDED(link->GetIconLocation(icon, kTextRoom, &icon_index)));
    require_kept(icon, in.icon, set[4]);
    require(icon_index == (SUCCEEDED(set[4]) ? in.icon_index : 0));
    WORD hotkey = 0;
    int show_command = -1;
    require(SUCCEEDED(link->GetHotkey(&hotkey)) && hotkey == in.hotkey);
    require(SUCCEEDED(link->GetShowCmd(&show_command)) && show_command == in.show_command);
}

IShellLinkA* new_link() {
    IShellLinkA* link = nullptr;
    require(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                       reinterpret_cast<void**>(&link))));
    return link;
}

IPersistFile* file_of(IShellLinkA* link) {
    IPersistFile* file = nullptr;
    require(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::prepare_scratch_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderSize) return 0;
    const LinkInput in = read_input(data, size);
    const std::string link_path = "C:\\" + in.name;
    WCHAR wide_path[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, link_path.c_str(), -1, wide_path, MAX_PATH) <= 0) return 0;

    require(SUCCEEDED(CoInitialize(nullptr)));
    IShellLinkA* link = new_link();
    const HRESULT set[6] = {link->SetPath(in.target.c_str()),
                            link->SetWorkingDirectory(in.folder.c_str()),
                            link->SetDescription(in.description.c_str()),
                            link->SetArguments(in.arguments.c_str()),
                            link->SetIconLocation(in.icon.c_str(), in.icon_index),
                            link->SetRelativePath(in.relative.c_str(), 0)};
    require(SUCCEEDED(link->SetHotkey(in.hotkey)) && SUCCEEDED(link->SetShowCmd(in.show_command)));
    IPersistFile* file = file_of(link);
    const bool saved = SUCCEEDED(file->Save(wide_path, TRUE));
    file->Release();
    link->Release();

    if (saved) {
        IShellLinkA* loaded = new_link();
        IPersistFile* loaded_file = file_of(loaded);
        require(SUCCEEDED(loaded_file->Load(wide_path, STGM_READ)));
        check_loaded(loaded, in, set);
        loaded_file->Release();
        loaded->Release();
        require(DeleteFileA(link_path.c_str()));
    }
    CoUninitialize();
    return 0;
}
