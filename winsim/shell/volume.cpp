#include "shell/volume.h"

#include "machine/prefix.h"
#include "win/kernel.h"

namespace winsim::shell {

namespace {

// A serial number that stays the same for a drive of one machine from run to run:
// FNV-1a over the machine's folder and the letter.
std::uint32_t serial_of(char letter) {
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (char c : machine::prefix().root().string()) mix(static_cast<unsigned char>(c));
    mix(static_cast<unsigned char>(letter));
    return hash;
}

std::uint32_t drive_type_of(machine::DriveType type) {
    switch (type) {
    case machine::DriveType::Removable: return DRIVE_REMOVABLE;
    case machine::DriveType::Cdrom: return DRIVE_CDROM;
    case machine::DriveType::Remote: return DRIVE_REMOTE;
    case machine::DriveType::Ramdisk: return DRIVE_RAMDISK;
    case machine::DriveType::Fixed: break;
    }
    return DRIVE_FIXED;
}

}  // namespace

std::optional<LinkVolume> volume_of(char letter) {
    const machine::DriveInfo* drive = machine::prefix().drive(letter);
    if (!drive) return std::nullopt;
    LinkVolume volume;
    volume.drive_type = drive_type_of(drive->type);
    volume.serial = serial_of(letter);
    return volume;
}

}  // namespace winsim::shell
