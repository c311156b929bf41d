#include "dialog_template.h"

#include "byte_writer.h"
#include "text_encoding.h"

namespace rc {

namespace {

const std::uint32_t DS_SETFONT = 0x40;
const std::uint32_t DS_SHELLFONT = 0x48;

void write_name_or_ordinal(ByteWriter& out, const NameOrOrdinal& value) {
    switch (value.kind) {
    case NameOrOrdinal::Kind::None:
        out.word(0);
        break;
    case NameOrOrdinal::Kind::Ordinal:
        out.word(0xFFFF);
        out.word(value.ordinal);
        break;
    case NameOrOrdinal::Kind::Text:
        out.wide_string(windows1252_to_utf16(value.text));
        break;
    }
}

// The position and size in dialog units, stored alike by both layouts.
void write_rectangle(ByteWriter& out, int x, int y, int cx, int cy) {
    out.word(static_cast<std::uint16_t>(x));
    out.word(static_cast<std::uint16_t>(y));
    out.word(static_cast<std::uint16_t>(cx));
    out.word(static_cast<std::uint16_t>(cy));
}

// The extended layouts put a help id first and the extended style before the style.
void write_styles(ByteWriter& out, std::uint32_t help_id, std::uint32_t style, std::uint32_t ex_style,
                  bool extended) {
    if (extended) {
        out.dword(help_id);
        out.dword(ex_style);
        out.dword(style);
    } else {
        out.dword(style);
        out.dword(ex_style);
    }
}

// DLGTEMPLATE, or DLGTEMPLATEEX with its version, signature and help id first and the two
// styles the other way round; then the parts both share, and the font each spells its way.
void write_header(ByteWriter& out, const DialogTemplate& d) {
    if (d.extended) {
        out.word(1);       // dlgVer
        out.word(0xFFFF);  // signature
    }
    write_styles(out, d.help_id, d.style, d.ex_style, d.extended);
    out.word(static_cast<std::uint16_t>(d.items.size()));
    write_rectangle(out, d.x, d.y, d.cx, d.cy);
    write_name_or_ordinal(out, d.menu);
    write_name_or_ordinal(out, d.window_class);
    out.wide_string(windows1252_to_utf16(d.caption));
    const bool has_font = d.extended ? (d.style & DS_SETFONT) || (d.style & DS_SHELLFONT) == DS_SHELLFONT
                                     : (d.style & DS_SETFONT) != 0;
    if (!has_font) return;
    out.word(d.point_size);
    if (d.extended) {
        out.word(d.weight);
        out.byte(d.italic);
        out.byte(d.charset);
    }
    out.wide_string(windows1252_to_utf16(d.face));
}

// DLGITEMTEMPLATE, or DLGITEMTEMPLATEEX with its help id first, the styles the other way
// round and a 32-bit identifier; the class, the text and no creation data in both.
void write_item(ByteWriter& out, const DialogItem& item, bool extended) {
    out.align(4);
    write_styles(out, item.help_id, item.style, item.ex_style, extended);
    write_rectangle(out, item.x, item.y, item.cx, item.cy);
    if (extended) out.dword(item.id);
    else out.word(static_cast<std::uint16_t>(item.id));
    write_name_or_ordinal(out, item.window_class);
    write_name_or_ordinal(out, item.text);
    out.word(0);  // no creation data
}

}  // namespace

std::vector<std::uint8_t> encode_dialog(const DialogTemplate& dialog) {
    ByteWriter out;
    write_header(out, dialog);
    for (const DialogItem& item : dialog.items) write_item(out, item, dialog.extended);
    return out.take();
}

}  // namespace rc
