#!/usr/bin/env python3
"""Reads products' setup.exe files with pefile, a PE reader that is none of ours, and finds the
resources where the Windows documentation places them: the version resource (numbered 1, with
the product's texts), the manifest (numbered 1, asking for an administrator), the icon groups
and the images they name, the six pages' dialogs, the record (RCDATA 1), the licence and the
payloads the record names, and a header checksum as Windows computes it.

usage: independent_reader.py PROGRAM PRODUCT_NAME PAYLOAD_NAME...
"""
import struct
import sys

import pefile

RT_ICON, RT_DIALOG, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 10, 14, 16, 24


def resources(pe):
    """{(type, name): bytes}, names as numbers or upper-case text, one language each."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            name = str(name_entry.name) if name_entry.name is not None else name_entry.id
            for language in name_entry.directory.entries:
                data = language.data.struct
                found[(type_entry.id, name)] = pe.get_data(data.OffsetToData, data.Size)
    return found


def main():
    path, product, payloads = sys.argv[1], sys.argv[2], sys.argv[3:]
    pe = pefile.PE(path)
    faults = []
    found = resources(pe)

    if pe.OPTIONAL_HEADER.CheckSum != pe.generate_checksum():
        faults.append("the header's checksum %#x is not the file's %#x" % (pe.OPTIONAL_HEADER.CheckSum, pe.generate_checksum()))
    if pe.sections[-1].Name.rstrip(b"\0") != b".rsrc":
        faults.append("the resources are not the last section")

    strings = {}
    for info in getattr(pe, "FileInfo", []) or []:
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    if (RT_VERSION, 1) not in found or strings.get("ProductName") != product:
        faults.append("no version resource naming %s: %r" % (product, strings))

    manifest = found.get((RT_MANIFEST, 1), b"")
    if b'requireAdministrator' not in manifest:
        faults.append("no manifest asking for an administrator")

    groups = [name for (kind, name) in found if kind == RT_GROUP_ICON]
    if not groups:
        faults.append("no icon group")
    for group in groups:
        data = found[(RT_GROUP_ICON, group)]
        reserved, kind, count = struct.unpack_from("<HHH", data, 0)
        for i in range(count):
            image_id = struct.unpack_from("<H", data, 6 + 14 * i + 12)[0]
            image = found.get((RT_ICON, image_id))
            if image is None or struct.unpack_from("<I", image, 0)[0] != 40:
                faults.append("icon group %s names image %d, which is no bitmap header" % (group, image_id))

    for page in range(1001, 1007):
        if (RT_DIALOG, page) not in found:
            faults.append("no dialog %d" % page)
    for name in [1, "LICENSE"] + payloads:
        if (RT_RCDATA, name) not in found:
            faults.append("no RCDATA %s" % name)
    record = found.get((RT_RCDATA, 1), b"")
    if product.encode("cp1252") not in record:
        faults.append("the record does not name %s" % product)

    for fault in faults:
        print("%s: %s" % (path, fault))
    if not faults:
        print("%s: %d resources where the documentation places them" % (path, len(found)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
