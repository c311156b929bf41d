#!/usr/bin/python3
"""Reads a Windows program with pefile, a reader independent of ours, and prints what it
finds: the CheckSum in the header and the one pefile computes, pefile's warnings, the last
section, and every resource where the Windows documentation's tree places it, one a line:

    checksum HEADER COMPUTED
    warning TEXT
    section NAME RVA VIRTUAL_SIZE RAW_OFFSET RAW_SIZE CHARACTERISTICS
    resource TYPE NAME LANGUAGE RVA SIZE FILE_OFFSET

TYPE and NAME are #NUMBER, or s: and the name's UTF-16 units in hexadecimal."""
import sys

import pefile


def key(entry):
    if entry.name is None:
        return "#%d" % entry.id
    units = entry.name.decode("utf-8").encode("utf-16-le")
    return "s:" + ",".join("%04X" % int.from_bytes(units[i:i + 2], "little") for i in range(0, len(units), 2))


def main(path):
    pe = pefile.PE(path)
    print("checksum", pe.OPTIONAL_HEADER.CheckSum, pe.generate_checksum())
    for warning in pe.get_warnings():
        print("warning", warning.replace("\n", " "))
    last = pe.sections[-1]
    print("section", last.Name.rstrip(b"\0").decode("latin-1"), last.VirtualAddress, last.Misc_VirtualSize,
          last.PointerToRawData, last.SizeOfRawData, last.Characteristics)
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for type_entry in directory.entries if directory else []:
        for name_entry in type_entry.directory.entries:
            for language_entry in name_entry.directory.entries:
                data = language_entry.data.struct
                print("resource", key(type_entry), key(name_entry), language_entry.id, data.OffsetToData, data.Size,
                      pe.get_offset_from_rva(data.OffsetToData))


if __name__ == "__main__":
    main(sys.argv[1])
